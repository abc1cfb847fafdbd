// The player loader, the skin switcher and the companions.
#include "TestEngine.h"

#include "engine/view/Renderer.h"
#include "platform/camera_rig/StateDrivenCamera.h"
#include "player/ChangeMaterials.h"
#include "player/LoadPartner.h"
#include "player/OutDoorLoadDogs.h"
#include "player/PlayerMoveController.h"
#include "profile/PlayerPrefsKey.h"

namespace qb::test {
namespace {

// Builds the player's dog, its skins and its companions through the real components and checks the
// scene that results. Loader makes a parent, two camera rigs and a loader that wakes once its
// fields are filled; the tests then follow loader->dog() to the rig, the move controller and the
// ChangeMaterials component. Skins are driven through PlayerPrefsKey, by a PlayerChange call or by
// the stored key alone. Companions come from a LoadPartner, which needs no loader.
struct Spawn : EngineFixture {
    GameObject* parent = nullptr;
    StateDrivenCamera* rig = nullptr;
    StateDrivenCamera* smallRig = nullptr;
    /// A loader created inactive, filled like a scene would, then woken.
    OutDoorLoadDogs* Loader(bool scale, float factor) {
        parent = Make("PlayerParent");
        // The parent stands away from the origin, so a local position of zero proves the dog was
        // placed relative to it and not at the world's centre.
        parent->transform().SetPosition({3, 0, -2});
        rig = Make("Rig")->AddComponent<StateDrivenCamera>();
        smallRig = Make("RigSmall")->AddComponent<StateDrivenCamera>();
        GameObject* go = Make("Loader");
        // Must come before AddComponent: on an active object the loader would wake with its
        // parent, rigs and scale still unset.
        go->SetActive(false);
        auto* l = go->AddComponent<OutDoorLoadDogs>();
        l->playerParent = parent;
        l->cameraDriven = rig;
        l->cameraDrivenSmall = smallRig;
        l->ScalePlayer = scale;
        l->playerScale = factor;
        // Waking spawns the dog at once, so callers can read loader->dog() without running a
        // frame.
        go->SetActive(true);
        return l;
    }
};

TEST_F(Spawn, TheLoaderMakesTheDogUnderItsParentAndAimsTheCamera) {
    OutDoorLoadDogs* loader = Loader(false, 1);
    GameObject* dog = loader->dog();
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->transform().parent(), &parent->transform());
    EXPECT_EQ(dog->transform().localPosition(), Vec3(0));
    EXPECT_EQ(rig->Follow.Get(), dog);
    EXPECT_EQ(rig->LookAt.Get(), dog);
    EXPECT_EQ(rig->AnimatedTarget.Get(), dog);
    EXPECT_TRUE(rig->gameObject().activeSelf());
    EXPECT_FALSE(smallRig->gameObject().activeSelf());
    auto* move = dog->GetComponent<PlayerMoveController>();
    EXPECT_EQ(move->cameraDriven.Get(), rig);
    EXPECT_EQ(dog->transform().Find("SledTransform")->parent(), &dog->transform());
}

TEST_F(Spawn, ScalingShrinksTheDogAndItsWalkingSpeedAlike) {
    OutDoorLoadDogs* loader = Loader(true, 0.8f);
    GameObject* dog = loader->dog();
    ASSERT_TRUE(dog);
    EXPECT_NEAR(dog->transform().localScale().x, 0.8f, 1e-6f);
    // The unscaled speed is 4, so a factor of 0.8 must give 3.2.
    EXPECT_NEAR(dog->GetComponent<PlayerMoveController>()->velocity, 4 * 0.8f, 1e-5f);
}

TEST_F(Spawn, SkinsSwitchBodyMeshAtSkin2IdAndFollowEveryChoiceAtOnce) {
    OutDoorLoadDogs* loader = Loader(false, 1);
    GameObject* dog = loader->dog();
    auto* skins = dog->GetComponent<ChangeMaterials>();
    ASSERT_TRUE(skins);
    Frames(1);
    GameObject* first = &skins->playerSkin->gameObject();
    GameObject* second = &skins->playerSkin1->gameObject();
    struct Case {
        int dogIndex;
        bool secondBody;
    };
    // The middle two cases sit on either side of skin2Id: the index just below it still wears the
    // first body, the index equal to it already wears the second.
    for (Case c : {Case{0, false}, Case{skins->skin2Id - 1, false}, Case{skins->skin2Id, true},
                   Case{7, true}}) {
        SCOPED_TRACE(c.dogIndex);
        PlayerPrefsKey::PlayerChange(c.dogIndex); // the store's choice, through the listeners
        EXPECT_EQ(first->activeSelf(), !c.secondBody);
        EXPECT_EQ(second->activeSelf(), c.secondBody);
        SkinnedMeshRenderer* target =
            c.secondBody ? skins->playerSkin1.Get() : skins->playerSkin.Get();
        // One material list serves both bodies and is indexed by the dog index itself, with no
        // offset for the second body.
        EXPECT_EQ(target->material, skins->materials[size_t(c.dogIndex)]);
    }
    const MaterialRef before = skins->playerSkin1->material;
    PlayerPrefsKey::PlayerChange(42); // no such skin: refused, the look stays
    EXPECT_TRUE(capture.Contains("no skin for dog 42"));
    EXPECT_EQ(skins->playerSkin1->material, before);

    // Compared as a difference, so other listeners don't matter. A listener left behind would be
    // called for a destroyed dog at the next PlayerChange.
    const size_t listeners = PlayerPrefsKey::PlayerChangeListenerCount();
    engine.Destroy(dog);
    Frames(1);
    EXPECT_EQ(PlayerPrefsKey::PlayerChangeListenerCount(), listeners - 1);
}

TEST_F(Spawn, TheStoredDogIsWornFromTheFirstFrame) {
    // Stored before the loader wakes and never announced through PlayerChange, so the look can
    // only come from the key.
    engine.settings().SetInt("CurrentDog", 5);
    OutDoorLoadDogs* loader = Loader(false, 1);
    Frames(1);
    auto* skins = loader->dog()->GetComponent<ChangeMaterials>();
    EXPECT_TRUE(skins->playerSkin1->gameObject().activeSelf());
    EXPECT_EQ(skins->playerSkin1->material->path, "OutDoor/Skins/Dog5");
}

TEST_F(Spawn, CompanionsStandAtTheirPointsScaledLikeTheDog) {
    GameObject* a = Make("SpotA");
    a->transform().SetPosition({1, 0, 1});
    GameObject* b = Make("SpotB");
    b->transform().SetPosition({-2, 0, 3});
    auto* partners = Make("Partners")->AddComponent<LoadPartner>();
    partners->partnerTrans = {a, b};
    partners->ScalePlayer = true;
    partners->playerScale = 0.7f;
    // The fields were set after AddComponent on an active object, so the companions have to be
    // made in this frame, not on adding.
    Frames(1);
    for (GameObject* spot : {a, b}) {
        // Asserted because GetChild(0) below needs a child to exist.
        ASSERT_EQ(spot->transform().childCount(), 1);
        Transform* p = spot->transform().GetChild(0);
        EXPECT_EQ(p->localPosition(), Vec3(0));
        EXPECT_NEAR(p->localScale().y, 0.7f, 1e-6f);
    }
}

} // namespace
} // namespace qb::test
