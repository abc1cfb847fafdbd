#pragma once
// ButtonSound: put beside a Button; every click plays the shared click sound of
// AudioManager::main.
#include "engine/core/Component.h"

class ButtonSound : public qb::Component {
public:
    void Start() override;
};
