/*
 * Copies the two stored volumes into the puzzle's music and effects sources at Awake, then plays
 * and mutes each channel separately. A channel whose source is missing is skipped without an
 * error.
 */
#include "puzzle/PuzzleAudioManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "puzzle/PuzzleKeys.h"

void PuzzleAudioManager::Awake() {
    SFXVolume = qb::Settings::GetFloat(PuzzleKeys::SoundVolume, 1);
    MusicVolume = qb::Settings::GetFloat(PuzzleKeys::MusicVolume, 1);
    // The source gets its volume here only; the other methods do not apply the volume fields
    // again.
    if (qb::AudioSource* s = musicPlaybackSource.Get())
        s->volume = MusicVolume;
    if (qb::AudioSource* s = sfxPlaybackSource.Get())
        s->volume = SFXVolume;
}

void PuzzleAudioManager::PlayMusic(std::shared_ptr<qb::AudioClip> clip) {
    qb::AudioSource* s = musicPlaybackSource.Get();
    if (!clip || !s)
        return;
    // Play starts the source's own clip, so the new one must be assigned first.
    s->clip = std::move(clip);
    s->Play();
}

void PuzzleAudioManager::PlaySFXSound(std::shared_ptr<qb::AudioClip> clip) {
    qb::AudioSource* s = sfxPlaybackSource.Get();
    if (!clip || !s)
        return;
    s->PlayOneShot(std::move(clip));
}

void PuzzleAudioManager::ToggleMusic(bool on) {
    // Muting leaves the volume alone, so unmuting returns to the level set in Awake.
    if (qb::AudioSource* s = musicPlaybackSource.Get())
        s->mute = !on;
}

void PuzzleAudioManager::ToggleSFX(bool on) {
    if (qb::AudioSource* s = sfxPlaybackSource.Get())
        s->mute = !on;
}

// clang-format off
QB_REFLECT(PuzzleAudioManager, qb::Component,
    QB_FIELD(MusicVolume) QB_FIELD(SFXVolume) QB_FIELD(musicPlaybackSource)
    QB_FIELD(sfxPlaybackSource) QB_OP(PlayMusic) QB_OP(PlaySFXSound) QB_OP(ToggleMusic)
    QB_OP(ToggleSFX));
// clang-format on
