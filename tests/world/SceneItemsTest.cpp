// Scene items: what a touch, a trigger volume or a sky event does to each kind.
#include "world/items/SceneItems.h"
#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Renderer.h"
#include "platform/lightbeam/VolumetricLightBeam.h"
#include "platform/quest/MessageEvents.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;

// Gives each test an engine plus helpers that build an item, put a quest message on it and count
// what reached the message bus. The tests call the item's own entry points (OpenBox,
// OnTriggerEnter, OnCollisionEnter, OnDayActions) instead of waiting for physics or the sky to do
// so, which fixes the order of events exactly. They then read the result from the scene objects,
// the audio source, the bus or the captured log.
struct SceneItems : qb::test::EngineFixture {
    // The sample count is the length times the rate of 8000, cut to a whole number: 0.5 s gives
    // 4000 samples, and the default gives 8000.
    std::shared_ptr<qb::AudioClip> Clip(const char* name, float seconds = 1) {
        return qb::AudioClip::Create(name, int(seconds * 8000), 1, 8000);
    }
    // Without this component an item has nothing to report, so a test that expects a message, or
    // expects none despite having one ready, calls this first.
    qb::MessageEvents* Quest(GameObject* go, const char* message) {
        auto* m = go->AddComponent<qb::MessageEvents>();
        m->messages.push_back({message, "Test", {}});
        return m;
    }
    // The count runs over the whole test. A loop that reuses a message text would see the earlier
    // passes in it too.
    int Sent(const char* message) {
        return engine.GetSystem<qb::QuestMessageBus>()->CountOf(message);
    }
    // Call this before using dogCollider, which stays null until then. The tag, not the name, is
    // what the trigger items look at.
    GameObject* Player() {
        GameObject* dog = Make("Dog");
        dog->SetTag("Player");
        dogCollider = dog->AddComponent<qb::SphereCollider>();
        return dog;
    }
    qb::SphereCollider* dogCollider = nullptr;
};

// The two passes cover a bone with an idle effect and one whose IdleParticle is null, so OpenBox
// has to cope with both.
TEST_F(SceneItems, BoneIsTakenOnceWithOneSoundAndOneMessage) {
    for (bool withSparkle : {true, false}) {
        SCOPED_TRACE(withSparkle ? "with idle sparkle" : "without idle sparkle");
        GameObject* go = Make("Bone");
        go->AddComponent<qb::MeshFilter>()->kind = qb::MeshKind::Capsule;
        auto* renderer = go->AddComponent<qb::MeshRenderer>();
        auto* collider = go->AddComponent<qb::BoxCollider>();
        auto* audio = go->AddComponent<qb::AudioSource>();
        audio->playOnAwake = false;
        GameObject* pick = Make("Pick", go);
        // The pick effect starts switched off, so finding it active afterwards shows that the
        // touch turned it on.
        pick->SetActive(false);
        GameObject* idle = withSparkle ? Make("Idle", go) : nullptr;
        auto* bone = go->AddComponent<SceneBoneItem>();
        bone->audioSource = audio;
        bone->rewardClip = Clip("reward");
        bone->pickParticle = pick;
        bone->IdleParticle = idle;
        // Each pass has its own message text because the bus keeps counting through the loop; with
        // a shared text the second pass would find 2 instead of 1.
        Quest(go, withSparkle ? "BoneA" : "BoneB");

        bone->OpenBox();
        EXPECT_FALSE(renderer->enabled());
        EXPECT_FALSE(collider->enabled()) << "the collider is off, so no second touch can come";
        EXPECT_TRUE(pick->activeSelf());
        if (idle) {
            EXPECT_FALSE(idle->activeSelf());
        }
        EXPECT_EQ(audio->oneShotCount(), 1);
        EXPECT_EQ(Sent(withSparkle ? "BoneA" : "BoneB"), 1);
        bone->GetReward(); // overridden with nothing
        EXPECT_EQ(audio->oneShotCount(), 1);
    }
}

// The switch toggles on each touch, while the hydrant sets its jet on and leaves it on. Two
// touches on each tell the two behaviours apart: the switch is back where it began, the hydrant is
// not.
TEST_F(SceneItems, SwitchFlipsItsChildEachTouchAndHydrantOnlyStarts) {
    GameObject* go = Make("Switch");
    GameObject* child = Make("Lantern", go);
    auto* sw = go->AddComponent<SceneTriggerItem>();
    sw->childObj = child;
    sw->OpenBox();
    EXPECT_FALSE(child->activeSelf());
    sw->OpenBox();
    EXPECT_TRUE(child->activeSelf()) << "two touches end where they started";

    GameObject* h = Make("Hydrant");
    GameObject* jet = Make("Jet", h);
    jet->SetActive(false);
    auto* hydrant = h->AddComponent<SceneFireHydrantAction>();
    hydrant->waterFX = jet;
    // The message is attached on purpose: the zero below then comes from the hydrant not sending,
    // not from having nothing to send.
    Quest(h, "Hydrant");
    hydrant->OpenBox();
    hydrant->OpenBox();
    EXPECT_TRUE(jet->activeSelf());
    EXPECT_EQ(Sent("Hydrant"), 0) << "a hydrant sends no quest message";
}

// The bone here is bare, with no audio source, clip, effects or message component, so OpenBox runs
// with its optional fields unset. Every log entry captured during the test must stay at Info
// level, so a warning about a missing part would fail it.
TEST_F(SceneItems, ItemWithoutMessageEventsSendsNothingAndRaisesNothing) {
    GameObject* go = Make("Bone");
    auto* bone = go->AddComponent<SceneBoneItem>();
    bone->OpenBox();
    EXPECT_EQ(engine.GetSystem<qb::QuestMessageBus>()->history().size(), 0u);
    for (const auto& e : capture.Entries())
        EXPECT_EQ(e.level, qb::LogLevel::Info) << e.text;
}

// The shower follows the dog in and out and reports each entry. The sprinkler changes over once
// and stays quiet on a repeated entry with no exit between.
TEST_F(SceneItems, ShowerFollowsTheDogAndSprinklerTurnsFullOnce) {
    GameObject* dog = Player();
    GameObject* cat = Make("Cat");
    auto* catCollider = cat->AddComponent<qb::SphereCollider>();

    GameObject* s = Make("Shower");
    GameObject* water = Make("Water", s);
    water->SetActive(false);
    auto* shower = s->AddComponent<SceneBathShowerItem>();
    shower->showerParticle = water;
    Quest(s, "Shower");
    shower->OnTriggerEnter(*catCollider);
    EXPECT_FALSE(water->activeSelf()) << "only a collider tagged Player counts";
    shower->OnTriggerEnter(*dogCollider);
    EXPECT_TRUE(water->activeSelf());
    shower->OnTriggerExit(*dogCollider);
    EXPECT_FALSE(water->activeSelf());
    shower->OnTriggerEnter(*dogCollider);
    // The cat's entry sent nothing and the dog entered twice, so the count is 2; a message for the
    // cat would make it 3.
    EXPECT_EQ(Sent("Shower"), 2) << "every visit is reported";

    GameObject* sp = Make("Sprinkler");
    GameObject* small = Make("Small", sp);
    GameObject* big = Make("Big", sp);
    big->SetActive(false);
    auto* sprinkler = sp->AddComponent<SprinklersControl>();
    sprinkler->ParticleSmall = small;
    sprinkler->ParticleBig = big;
    Quest(sp, "Sprinkler");
    sprinkler->OnTriggerEnter(*dogCollider);
    // A second entry without an exit is still the same visit, so it must add no message.
    sprinkler->OnTriggerEnter(*dogCollider);
    EXPECT_FALSE(small->activeSelf());
    EXPECT_TRUE(big->activeSelf());
    EXPECT_EQ(Sent("Sprinkler"), 1) << "full spray comes once per visit";
    (void)dog;
}

// One row for the impact test: the speed of the prop, the tag of what it meets and how many
// one-shot sounds must follow.
struct PropCase {
    const char* name;
    float speed;
    const char* otherTag;
    int oneShots; // drop and roll clips, or the hit clip
};

// The speed limit is exclusive: 1.0 m/s is silent on both floor and dog, while 1.05 m/s on the
// floor plays two clips, drop and roll. The dog gets the hit clip alone, and an untagged wall
// stays silent even at 3 m/s.
TEST_F(SceneItems, PropSoundsFollowSpeedAndWhatItMeets) {
    for (const PropCase c :
         {PropCase{"floor at 1 m/s", 1.0f, "Floor", 0},
          PropCase{"floor just above", 1.05f, "Floor", 2},
          PropCase{"dog above 1 m/s", 2.0f, "Player", 1},
          PropCase{"dog at 1 m/s", 1.0f, "Player", 0}, PropCase{"a wall", 3.0f, "Untagged", 0}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make("Crate");
        go->AddComponent<qb::BoxCollider>();
        auto* body = go->AddComponent<qb::Rigidbody>();
        // With gravity on, the frame run below would add falling speed, and a row set at exactly 1
        // m/s could slip over the limit.
        body->useGravity = false;
        auto* audio = go->AddComponent<qb::AudioSource>();
        audio->playOnAwake = false;
        auto* prop = go->AddComponent<SceneHitItem>();
        prop->audioSource = audio;
        prop->rigid = body;
        prop->hitClip = Clip("hit");
        prop->dropClip = Clip("drop");
        prop->rollClip = Clip("roll");
        Frames(1);
        // The velocity is set after the frame, so the prop meets the other object at exactly the
        // speed of the row.
        body->SetVelocity({c.speed, 0, 0});
        GameObject* other = Make("Other");
        other->SetTag(c.otherTag);
        qb::Collision hit;
        hit.gameObject = other;
        prop->OnCollisionEnter(hit);
        EXPECT_EQ(audio->oneShotCount(), c.oneShots);
        // The first contact plays one-shots but does not start the rolling loop; that begins with
        // OnCollisionStay, as the next test shows.
        EXPECT_FALSE(prop->isRolling);
    }
}

// Rolling is a state kept up by OnCollisionStay: at 2 m/s it loops the roll clip on the audio
// source, and at 0.5 m/s it ends.
TEST_F(SceneItems, PropRollsOnTheFloorAndFallsQuietWhenSlow) {
    GameObject* go = Make("Crate");
    go->AddComponent<qb::BoxCollider>();
    auto* body = go->AddComponent<qb::Rigidbody>();
    body->useGravity = false;
    auto* audio = go->AddComponent<qb::AudioSource>();
    audio->playOnAwake = false;
    auto* prop = go->AddComponent<SceneHitItem>();
    prop->audioSource = audio;
    prop->rigid = body;
    prop->rollClip = Clip("roll", 0.5f);
    Frames(1);
    GameObject* floor = Make("Floor");
    floor->SetTag("Floor");
    qb::Collision c;
    c.gameObject = floor;

    body->SetVelocity({2, 0, 0});
    prop->OnCollisionStay(c);
    EXPECT_TRUE(prop->isRolling);
    EXPECT_TRUE(audio->loop);
    EXPECT_EQ(audio->clip, prop->rollClip);
    EXPECT_TRUE(audio->isPlaying());

    body->SetVelocity({0.5f, 0, 0});
    // The same contact at a lower speed ends the roll. Clearing the loop flag, instead of stopping
    // the source, lets the current pass of the clip finish.
    prop->OnCollisionStay(c);
    EXPECT_FALSE(prop->isRolling);
    EXPECT_FALSE(audio->loop) << "the pass plays out, then the roll falls silent";
}

// The lamp logs each sky event even when it leaves the beams alone, so the log counts can be
// higher than the number of real switches.
TEST_F(SceneItems, LampLightsOncePerNightAndLogsEveryEvent) {
    GameObject* go = Make("Lamp");
    GameObject* head = Make("Head", go);
    auto* beam = head->AddComponent<qb::VolumetricLightBeam>();
    // The beam starts off, so the night event must be what lights it.
    beam->SetEnabled(false);
    auto* lamp = go->AddComponent<SceneLampPost>();
    lamp->lampPosts.emplace_back(beam);

    lamp->OnDayActions(); // a day before any night leaves the beams as the scene set them
    EXPECT_FALSE(beam->enabled());
    lamp->OnNightActions();
    lamp->OnNightActions();
    EXPECT_TRUE(beam->enabled());
    EXPECT_TRUE(beam->isLit());
    EXPECT_EQ(capture.Count("---------OnNightActions--------"), 2);
    lamp->OnDayActions();
    EXPECT_FALSE(beam->enabled());
    EXPECT_FALSE(beam->isLit());
    // The count is 2 because the early day event, which changed no beam, was logged as well as the
    // one that ended the night.
    EXPECT_EQ(capture.Count("---------OnDayActions--------"), 2);

    // A beam switched on by the scene stays on at a day event that comes first.
    GameObject* go2 = Make("Lamp2");
    auto* beam2 = Make("Head", go2)->AddComponent<qb::VolumetricLightBeam>();
    auto* lamp2 = go2->AddComponent<SceneLampPost>();
    lamp2->lampPosts.emplace_back(beam2);
    lamp2->OnDayActions();
    // The first lamp could not show this, since its beam was off before the day event. Here the
    // beam starts on, so a lamp that switched off at any day event would fail.
    EXPECT_TRUE(beam2->enabled());
}

} // namespace
