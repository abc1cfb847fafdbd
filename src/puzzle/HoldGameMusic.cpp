#include "puzzle/HoldGameMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "sound/AudioManager.h"

namespace {

qb::AudioSource* GameMusic() {
    AudioManager* audio = AudioManager::main.Get();
    return audio ? audio->backgroundSource.Get() : nullptr;
}

/// Another live holder (the next puzzle scene may wake before this one closes).
bool OtherHolder(const HoldGameMusic& self) {
    for (HoldGameMusic* h : self.gameObject().engine().FindObjectsOfType<HoldGameMusic>())
        if (h != &self && h->holding() && !h->IsDestroyed())
            return true;
    return false;
}

} // namespace

void HoldGameMusic::OnEnable() {
    qb::AudioSource* music = GameMusic();
    if (!music)
        return;
    if (music->isPlaying()) {
        music->Pause();
        holding_ = true;
    } else if (music->isPaused() && OtherHolder(*this)) {
        holding_ = true; // share the hold with the screen that is closing
    }
}

void HoldGameMusic::OnDisable() {
    if (!holding_)
        return;
    holding_ = false;
    qb::AudioSource* music = GameMusic();
    if (music && music->isPaused() && !OtherHolder(*this))
        music->UnPause();
}

QB_REFLECT(HoldGameMusic, qb::Component, );
