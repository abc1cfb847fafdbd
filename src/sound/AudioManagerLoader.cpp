/*
 * Creates the manager from its template only while AudioManager::main is empty, so a live one
 * isn't doubled.
 */
#include "sound/AudioManagerLoader.h"

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "sound/AudioManager.h"

void AudioManagerLoader::Awake() {
    if (!AudioManager::main)
        qb::Res::Instantiate(managerTemplate);
}

QB_REFLECT(AudioManagerLoader, qb::Component, QB_FIELD(managerTemplate));
