/*
 * Keeps the HUD as a component Ref, cast back on request.
 */
#include "hud/GameHud.h"

#include "engine/core/Component.h"

qb::Ref<qb::Component> GameHud::main_;

GameHud* GameHud::Main() {
    return dynamic_cast<GameHud*>(main_.Get());
}

void GameHud::SetMain(qb::Component* hud) {
    main_ = hud;
}
