#pragma once
// PuzzleAudioManager: the puzzle's own two audio channels, music and effects, at the
// volumes stored by the puzzle menu. Sits on the puzzle's object, where the puzzle finds it
// and plays its music and effects through it.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/dragpuzzle/DragPuzzle.h"

class PuzzleAudioManager : public qb::Component, public qb::IPuzzleAudio {
public:
    float MusicVolume = 1;
    float SFXVolume = 1;
    qb::Ref<qb::AudioSource> musicPlaybackSource;
    qb::Ref<qb::AudioSource> sfxPlaybackSource;

    /// Reads "PuzzleSoundVolume" and "PuzzleMusicVolume" (default 1) and applies them.
    void Awake() override;

    /// Makes `clip` the music source's clip and plays it; nothing without a clip.
    void PlayMusic(std::shared_ptr<qb::AudioClip> clip) override;
    /// Plays `clip` once on the effects source, over what plays there; nothing without a clip.
    void PlaySFXSound(std::shared_ptr<qb::AudioClip> clip) override;
    /// Mutes the music when `on` is false, unmutes it when true.
    void ToggleMusic(bool on);
    void ToggleSFX(bool on);
};
