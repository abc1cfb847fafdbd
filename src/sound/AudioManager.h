#pragma once
// AudioManager: the game's one persistent sound service (AudioManager::main).
//
// Owns the background-music source, the interface/effect source and the button-click
// source, and the two named jingles "Gold" and "LevelUp". Every scene may carry a manager
// on a root object: the first one created survives scene loads, later ones remove their own
// object at once, so the music keeps playing from the menu into the exploration scenes.
//
// Volumes are not kept here: the main menu writes the stored levels into the mixer's
// exposed parameters, and sources routed through `mixer` follow them. Effect sources that
// must follow the sound level take `soundGroup` as their output.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

class AudioManager : public qb::Component {
public:
    /// The single live manager (empty until the first one is created, or once it is gone).
    static qb::Ref<AudioManager> main;

    // --- Fields (set on the manager's object) -------------------------------------------------
    qb::Ref<qb::AudioSource> backgroundSource; ///< background music; clip replaced per scene
    qb::Ref<qb::AudioSource> uiSource;         ///< interface and effect sounds; may be missing
    qb::Ref<qb::AudioSource> buttonSource;     ///< button click; its clip is set in content
    std::shared_ptr<qb::AudioMixer> mixer;     ///< the game's mixer (the menu drives it)
    std::shared_ptr<qb::AudioMixerGroup> soundGroup; ///< output of effects that follow sound
    std::shared_ptr<qb::AudioClip> levelUpClip;      ///< the "LevelUp" jingle
    std::shared_ptr<qb::AudioClip> coinsClip;        ///< the "Gold" jingle

    // --- Operations
    // -------------------------------------------------------------------------------
    /// Makes `_clip` the music and plays it from the start.
    void PlayBackGroundMusic(std::shared_ptr<qb::AudioClip> _clip);
    /// Plays `_clip` on the interface source, cutting off what that source was playing.
    /// Does nothing when the manager has no interface source.
    void PlaySound(std::shared_ptr<qb::AudioClip> _clip);
    /// Plays the named jingle ("Gold" or "LevelUp", exact case) once over whatever plays.
    /// Any other name logs the warning "No This AudioClip".
    void PlaySound(const std::string& clipName);
    /// The shared click sound, from the start.
    void PlayButtonSound();
    /// Silences the music without stopping it (it keeps advancing while muted).
    void SetMusicMute(bool _value);
    /// Volume of the music source, 0..1.
    void SetMusicValue(float _value);

    /// The coin jingle for a payment: plays "Gold" on the live manager when `amount` is
    /// above 0 (spending and nothing earned stay silent). Safe without a manager.
    static void CoinsEarned(int amount);

    void Awake() override;
};
