// The bite volume: hits only in attack-tagged states; carrying the newest item in reach.
#include "DogTestUtil.h"

#include "player/CornController.h"
#include "player/DogContacts.h"
#include "player/PlayerAttackTrigger.h"

namespace qb::test {
namespace {

struct RecordingAnimal : Component, BiteTarget {
    std::vector<DamageValues> hits;
    void getDamaged(DamageValues& DV) override { hits.push_back(DV); }
};

struct BiteAndCarry : DogFixture {
    PlayerAttackTrigger* mouth = nullptr;
    void SetUp() override {
        DogFixture::SetUp();
        mouth = dog->GetComponentInChildren<PlayerAttackTrigger>();
        ASSERT_TRUE(mouth);
    }
    CornController* Item(const char* name, Vec3 at, GameObject* parent = nullptr) {
        GameObject* go = Make(name, parent);
        go->transform().SetPosition(at);
        auto* corn = go->AddComponent<CornController>();
        corn->coll = go->AddComponent<SphereCollider>();
        corn->rigid = go->AddComponent<Rigidbody>();
        GameObject* pose = Make("MousePose", go);
        pose->transform().SetLocalPosition({0, 0, 0.1f});
        corn->mouseTran = pose;
        return corn;
    }
};

TEST_F(BiteAndCarry, OnlyAttackTaggedStatesHurtAndEachStepReportsAHit) {
    GameObject* wolf = Make("Wolf");
    wolf->transform().SetPosition(dog->transform().position() + Vec3(0, 0.5f, 0.9f));
    auto* body = wolf->AddComponent<BoxCollider>();
    auto* animal = wolf->AddComponent<RecordingAnimal>();

    Frames(5); // walking or idling: the animal is inside, no damage
    mouth->OnTriggerStay(*body);
    EXPECT_TRUE(animal->hits.empty());
    EXPECT_EQ(mouth->enemy.Get(), animal); // still tested

    for (const char* state : {"Bite", "Lunge"}) { // "Attack" and "Attack Melee"
        SCOPED_TRACE(state);
        animal->hits.clear();
        animator->Play(state);
        Frames(3); // overlapping in physics: one report per step
        EXPECT_GE(animal->hits.size(), 3u);
        ASSERT_FALSE(animal->hits.empty());
        const DamageValues& hit = animal->hits.front();
        EXPECT_FLOAT_EQ(hit.Amount, 10); // damageMultiplier 1 × attackStrength 10
        const Vec3 want = dog->transform().position() - body->bounds().center;
        EXPECT_NEAR(glm::length(hit.Direction - want), 0, 0.3f);
    }

    // Another trigger volume inside the bite counts for nothing.
    animal->hits.clear();
    body->isTrigger = true;
    mouth->OnTriggerStay(*body);
    EXPECT_TRUE(animal->hits.empty());
}

TEST_F(BiteAndCarry, TheNewestItemInReachIsPickedUpAndPutDownLiftedToLocalZero) {
    GameObject* shelf = Make("Shelf");
    shelf->transform().SetPosition({4, 0, 4});
    CornController* a = Item("CornA", {4, 0.2f, 4}, shelf);
    CornController* b = Item("CornB", {4.5f, 0.2f, 4}, shelf);
    Frames(1);
    mouth->SetLickAction(); // nothing in reach, nothing carried
    EXPECT_FALSE(mouth->isHornOn);

    mouth->OnTriggerEnter(*a->coll);
    mouth->OnTriggerEnter(*b->coll);
    mouth->OnTriggerExit(*a->coll); // leaving the other one's area keeps the newest
    EXPECT_EQ(mouth->corn.Get(), b);

    move->SetHorn();
    EXPECT_TRUE(mouth->isHornOn);
    EXPECT_TRUE(animator->GetBool("Pick"));
    EXPECT_EQ(b->transform().parent(), &mouth->hornParent->transform());
    EXPECT_NEAR(glm::length(b->transform().localPosition() - Vec3(0, 0, 0.1f)), 0, 1e-4f);
    EXPECT_FALSE(b->coll->enabled());
    EXPECT_TRUE(b->rigid->isKinematic);
    EXPECT_FALSE(b->rigid->useGravity);

    // While carrying, other items come and go without effect.
    mouth->OnTriggerEnter(*a->coll);
    EXPECT_EQ(mouth->corn.Get(), b);

    // The dog stands lower than the shelf: the item comes down below its parent's origin.
    dog->transform().SetPosition({4.5f, -1.0f, 4});
    move->SetHorn();
    EXPECT_FALSE(mouth->isHornOn);
    EXPECT_FALSE(animator->GetBool("Pick"));
    EXPECT_EQ(b->transform().parent(), &shelf->transform());
    EXPECT_NEAR(b->transform().localPosition().y, 0, 1e-5f);
    EXPECT_TRUE(b->coll->enabled());
    EXPECT_FALSE(b->rigid->isKinematic);
    EXPECT_TRUE(b->rigid->useGravity);
}

} // namespace
} // namespace qb::test
