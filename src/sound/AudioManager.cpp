/*
 * Plays music, interface jingles and button clicks through three separate audio sources on one
 * object that outlives scene changes. Other code reaches that object through the static `main`,
 * which Awake claims, or calls CoinsEarned, which looks it up itself. A missing source makes a
 * call do nothing, with a warning only for music.
 */
#include "sound/AudioManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

qb::Ref<AudioManager> AudioManager::main;

void AudioManager::Awake() {
    // A later copy, such as one in a reloaded scene, destroys its own object and returns before
    // touching `main`, so the first manager and its music carry on.
    if (AudioManager* live = main.Get(); live && live != this) {
        qb::Destroy(&gameObject());
        return;
    }
    qb::DontDestroyOnLoad(&gameObject());
    main = this;
}

void AudioManager::PlayBackGroundMusic(std::shared_ptr<qb::AudioClip> _clip) {
    qb::AudioSource* source = backgroundSource.Get();
    if (!source) {
        qb::Log::Warning("AudioManager: no background source for the music");
        return;
    }
    source->clip = std::move(_clip);
    source->Play();
}

void AudioManager::PlaySound(std::shared_ptr<qb::AudioClip> _clip) {
    qb::AudioSource* source = uiSource.Get();
    if (!source)
        return;
    // Replaces the clip held by the interface source; the overload taking a name passes its jingle
    // to PlayOneShot instead and doesn't assign `clip`.
    source->clip = std::move(_clip);
    source->Play();
}

void AudioManager::PlaySound(const std::string& clipName) {
    qb::AudioSource* source = uiSource.Get();
    if (!source)
        return;
    if (clipName == "Gold")
        source->PlayOneShot(coinsClip);
    else if (clipName == "LevelUp")
        source->PlayOneShot(levelUpClip);
    else
        qb::Log::Warning("No This AudioClip");
}

void AudioManager::CoinsEarned(int amount) {
    // Zero and negative amounts stay silent, so a change that takes coins away never jingles.
    if (amount <= 0)
        return;
    if (AudioManager* live = main.Get())
        live->PlaySound(std::string("Gold"));
}

void AudioManager::PlayButtonSound() {
    // Plays the clip already set on the button source, since none is chosen here.
    if (qb::AudioSource* source = buttonSource.Get())
        source->Play();
}

void AudioManager::SetMusicMute(bool _value) {
    // Mute is kept apart from volume, so unmuting returns to the level last set by SetMusicValue.
    // Jingles and clicks use other sources and aren't affected.
    if (qb::AudioSource* source = backgroundSource.Get())
        source->mute = _value;
}

void AudioManager::SetMusicValue(float _value) {
    if (qb::AudioSource* source = backgroundSource.Get())
        source->volume = _value;
}

// The registry holds one operation per name: the jingle keeps "PlaySound" (scenes and
// scripts name jingles), the clip form is bound as "PlayClip".
// clang-format off
QB_REFLECT(AudioManager, qb::Component,
    QB_FIELD(backgroundSource)
    QB_FIELD(uiSource)
    QB_FIELD(buttonSource)
    QB_FIELD(mixer)
    QB_FIELD(soundGroup)
    QB_FIELD(levelUpClip)
    QB_FIELD(coinsClip)
    .Op("PlayBackGroundMusic", &AudioManager::PlayBackGroundMusic)
    .Op("PlayClip",
        static_cast<void (AudioManager::*)(std::shared_ptr<qb::AudioClip>)>(&AudioManager::PlaySound))
    .Op("PlaySound",
        static_cast<void (AudioManager::*)(const std::string&)>(&AudioManager::PlaySound))
    QB_OP(PlayButtonSound)
    QB_OP(SetMusicMute)
    QB_OP(SetMusicValue));
// clang-format on
QB_STATICS(AudioManager, QB_SFIELD(main));
