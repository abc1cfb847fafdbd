/*
 * Registers a click listener on the Button beside it, or logs a warning when there is none.
 */
#include "sound/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Selectable.h"
#include "sound/AudioManager.h"

void ButtonSound::Start() {
    auto* button = GetComponent<qb::Button>();
    if (!button) {
        qb::Log::Warning("ButtonSound: '" + gameObject().name() + "' has no Button");
        return;
    }
    // The manager is looked up at each click, so one created later still answers.
    button->onClick.AddListener([] {
        if (AudioManager* m = AudioManager::main.Get())
            m->PlayButtonSound();
    });
}

QB_REFLECT(ButtonSound, qb::Component, );
