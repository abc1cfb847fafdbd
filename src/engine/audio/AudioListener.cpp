/*
 * Registers the listener with the engine's AudioSystem while it is enabled and removes it when
 * disabled; without such a system, neither callback does anything.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace qb {

QB_REFLECT(AudioListener, qb::Component, );

void AudioListener::OnEnable() {
    if (auto* sys = gameObject().engine().GetSystem<AudioSystem>())
        sys->Add(this);
}

void AudioListener::OnDisable() {
    if (auto* sys = gameObject().engine().GetSystem<AudioSystem>())
        sys->Remove(this);
}

} // namespace qb
