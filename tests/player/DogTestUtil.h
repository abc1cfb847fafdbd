#pragma once
// A dog made from the real "OutDoor/Animal" template, standing on a static floor.
#include "TestEngine.h"

#include "engine/animation/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/PlayerMoveController.h"

namespace qb::test {

struct DogFixture : EngineFixture {
    GameObject* floor = nullptr;
    GameObject* dog = nullptr;
    PlayerMoveController* move = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    InputSystem* input = nullptr;

    void SetUp() override {
        floor = Make("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
        dog = engine.resources().Instantiate("OutDoor/Animal");
        ASSERT_TRUE(dog);
        move = dog->GetComponent<PlayerMoveController>();
        body = dog->GetComponent<Rigidbody>();
        animator = dog->GetComponent<Animator>();
        input = InputSystem::Get();
        ASSERT_TRUE(move && body && animator && input);
        Frames(3); // settle on the floor
    }
    void Stick(float x, float y) { input->SetScriptStick({x, y}); }
    /// Presses button n in one frame and lets it go in the next (the release frame).
    void Release(int n) {
        input->SetScriptButton(n, true);
        engine.StepFrame();
        input->SetScriptButton(n, false);
        engine.StepFrame();
    }
    bool StateIs(const char* name) const {
        return animator->GetCurrentAnimatorStateInfo(0).IsName(name) ||
               animator->GetNextAnimatorStateInfo(0).IsName(name);
    }
    float Yaw() const { return dog->transform().eulerAngles().y; }
    Vec3 Flat(Vec3 v) const { return {v.x, 0, v.z}; }
};

} // namespace qb::test
