// Ground alignment: the dog tilts to follow the ground from its hip and chest rays.
#include "TestEngine.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "player/AnimalAnimator.h"
#include "player/AnimalRotationToTerrain.h"
#include "player/Pivots.h"

#include <cmath>

namespace qb::test {
namespace {

constexpr const char* kStill = R"({ "parameters": [],
  "layers": [ { "name": "Base Layer", "stateMachine": { "states": [ { "name": "Idle", "loop": true } ] } } ] })";

struct GroundAlignment : EngineFixture {
    GameObject* dog = nullptr;
    AnimalRotationToTerrain* align = nullptr;
    AnimalAnimator* driver = nullptr;

    /// A static box whose top face is the ground: `rotationX` tilts it (negative rises
    /// toward +z), centred so the top passes through `top`.
    GameObject* Ground(const char* name, Vec3 top, float rotationX, Vec3 size = {6, 0.2f, 12}) {
        GameObject* g = Make(name);
        g->transform().SetLocalEulerAngles({rotationX, 0, 0});
        const Vec3 down = g->transform().up() * (-size.y * 0.5f);
        g->transform().SetPosition(top + down);
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
    void MakeDog(Vec3 at, bool markers = true, float pitch = 0) {
        dog = Make("Dog");
        dog->SetLayer(8); // the dog's own layer is no ground
        dog->transform().SetPosition(at);
        dog->transform().SetLocalEulerAngles({pitch, 0, 0});
        auto* animator = dog->AddComponent<Animator>();
        std::string error;
        animator->SetController(AnimatorController::Parse(kStill, "Animators/Still", error));
        driver = dog->AddComponent<AnimalAnimator>();
        if (markers) {
            for (auto [name, z] : {std::pair{"HIP", -0.28f}, std::pair{"Chest_Pivot", 0.28f}}) {
                GameObject* m = Make(name, dog);
                m->transform().SetLocalPosition({0, 0.5f, z});
                m->AddComponent<Pivots>()->multiplier = 0.9f;
            }
        }
        align = dog->AddComponent<AnimalRotationToTerrain>();
    }
    /// Nose-up pitch of the dog in degrees (negative: nose down).
    float Pitch() const {
        const Vec3 f = dog->transform().forward();
        return glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
    }
};

TEST_F(GroundAlignment, FlatGroundKeepsTheDogLevel) {
    Ground("Floor", {0, 0, 0}, 0);
    MakeDog({0, 0, 0});
    Frames(20);
    EXPECT_TRUE(align->backray);
    EXPECT_TRUE(align->frontray);
    EXPECT_NEAR(align->slope, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(align->SurfaceNormal(), kUp), 1.0f, 1e-4f);
    EXPECT_NEAR(Pitch(), 0.0f, 0.01f);
    EXPECT_EQ(align->Pivot_Hip()->gameObject().name(), "HIP");
    EXPECT_EQ(align->Pivot_Chest()->gameObject().name(), "Chest_Pivot"); // case-blind match
}

TEST_F(GroundAlignment, ATwentyDegreeRampPitchesTheDogNoseUpOverAFewFrames) {
    Ground("Ramp", {0, 0, 0}, -20);
    MakeDog({0, 0.01f, 0});
    Frames(1);
    // Level on the first frame the chest is not yet above the hip, so the slope reads
    // negative; the dog still follows the ground, both rays having found it.
    EXPECT_NEAR(align->slope, -20.0f / 45.0f, 0.01f);
    EXPECT_GT(Pitch(), 0.0f);
    EXPECT_LT(Pitch(), 15.0f); // a part of the way, not a snap
    Frames(20);
    EXPECT_NEAR(align->slope, 20.0f / 45.0f, 0.01f); // ≈ 0.44 once pitched nose-up
    EXPECT_NEAR(Pitch(), 20.0f, 1.0f);
    EXPECT_TRUE(align->frontray);
}

TEST_F(GroundAlignment, NoseOverASixtyDegreeDropLevelsInsteadOfPitchingDown) {
    Ground("Lawn", {0, 0, -6}, 0, {6, 0.2f, 12}); // flat for z < 0
    Ground("Drop", {0, 0, 0}, 60, {6, 0.2f, 4});  // falls away steeply for z > 0
    MakeDog({0, 0, -0.1f}, true, 12);             // already pitched 12° nose down
    Frames(1);
    EXPECT_TRUE(align->backray);
    EXPECT_FALSE(align->frontray); // the chest hit is too steep to follow
    EXPECT_LT(align->slope, 0.0f);
    Frames(30);
    EXPECT_NEAR(Pitch(), 0.0f, 0.5f);
}

TEST_F(GroundAlignment, ADogWithoutMarkersStandsUprightAndNeverFollowsASlope) {
    Ground("Ramp", {0, 0, 0}, -20);
    MakeDog({0, 0.05f, 0}, false, 10); // pitched nose-down 10°
    align->height = 0.8f;              // one ray from 0.8 m up, 1 m long
    Frames(30);
    EXPECT_TRUE(align->backray);
    EXPECT_NEAR(align->slope, 0.0f, 1e-5f);
    EXPECT_NEAR(Pitch(), 0.0f, 0.5f); // upright, not along the ramp
}

TEST_F(GroundAlignment, BothRaysMissingChangesNothing) {
    MakeDog({0, 5, 0}, true, 8); // in the air
    Frames(10);
    EXPECT_FALSE(align->backray);
    EXPECT_FALSE(align->frontray);
    EXPECT_NEAR(Pitch(), -8.0f, 0.01f);
}

TEST_F(GroundAlignment, RaysEveryNthFrameUnlessAJumpPlays) {
    GameObject* floor = Ground("Floor", {0, 0, 0}, 0);
    MakeDog({0, 0, 0});
    align->PivotsRayInterval = 3;
    Frames(1);
    align->FrameCounter = 2;
    Frames(1); // counter 3: cast
    EXPECT_TRUE(align->backray);
    floor->SetActive(false);
    Frames(1); // counter 4: the last results stand
    EXPECT_TRUE(align->backray);
    Frames(2); // counter 6: cast again
    EXPECT_FALSE(align->backray);
    floor->SetActive(true);
    driver->Jump(true);
    Frames(1); // counter 7, but a jump casts every frame
    EXPECT_TRUE(align->backray);
}

TEST_F(GroundAlignment, NothingTurnsWhileTheGameIsPaused) {
    Ground("Ramp", {0, 0, 0}, -20);
    MakeDog({0, 0.01f, 0});
    engine.time().timeScale = 0;
    Frames(10);
    EXPECT_NEAR(Pitch(), 0.0f, 1e-4f);
    engine.time().timeScale = 1;
    Frames(10);
    EXPECT_GT(Pitch(), 10.0f);
}

} // namespace
} // namespace qb::test
