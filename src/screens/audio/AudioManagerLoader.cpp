/*
 * Instantiates `managerTemplate` on Awake only while AudioManager::main is unset, so an existing
 * manager is not doubled.
 */
#include "screens/audio/AudioManagerLoader.h"

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "screens/audio/AudioManager.h"

void AudioManagerLoader::Awake() {
    if (!AudioManager::main)
        qb::Res::Instantiate(managerTemplate);
}

QB_REFLECT(AudioManagerLoader, qb::Component, QB_FIELD(managerTemplate));
