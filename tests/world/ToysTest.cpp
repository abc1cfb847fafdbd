// Ball toys, the pitching machine and the frisbee: touch handling with one and two fingers,
// the throw's arithmetic, the shot's ring/net order and floor bounces, the shared events,
// the pitched balls' lifetime, the frisbee's drag, arc and landing.
#include "TestEngine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Camera.h"
#include "world/toys/BallControl.h"
#include "world/toys/ScenePitchingMachineAction.h"
#include "world/toys/ThrowControl.h"
#include "world/toys/ToyFrisbee.h"

#include <gtest/gtest.h>

namespace {

using qb::GameObject;
using qb::Vec2;
using qb::Vec3;

// Supplies the camera and touch input shared by the ball, pitching machine and frisbee tests.
// Touches are given in screen pixels and take effect when frames run, so a test alternates between
// TouchDown, TouchMove or TouchUp and Frames. The shot and frisbee fixtures build on it and call
// their toy's methods directly where exact order or numbers matter.
struct Toys : qb::test::EngineFixture {
    Toys() {
        GameObject* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<qb::Camera>();
        input = engine.GetSystem<qb::InputSystem>();
    }
    /// A ball 5 m in front of the camera (which looks along +z from the origin).
    GameObject* Ball() {
        GameObject* go = Make("Ball");
        go->transform().SetPosition({0, 0, 5});
        go->AddComponent<qb::SphereCollider>()->radius = 0.25f;
        auto* body = go->AddComponent<qb::Rigidbody>();
        body->SetUseGravity(false); // stays put until thrown
        go->AddComponent<BallControl>();
        go->AddComponent<ThrowControl>();
        // These frames let the new components start and the collider settle before a touch looks
        // for the ball.
        Frames(2);
        return go;
    }
    // A touch at this pixel lands on the object's centre; the depth in p.z is dropped because
    // touches are flat.
    Vec2 ScreenOf(GameObject* go) {
        const Vec3 p = camera->WorldToScreenPoint(go->transform().position());
        return {p.x, p.y};
    }
    qb::Camera* camera;
    qb::InputSystem* input;
};

// The second finger comes down before any frame runs, so the ball never sees a single touch. The
// first finger then makes a 300 pixel upward swipe, which must not throw because nothing is held.
TEST_F(Toys, TwoFingersNeitherGrabNorThrow) {
    GameObject* ball = Ball();
    auto* grip = ball->GetComponent<ThrowControl>();
    const Vec2 at = ScreenOf(ball);
    input->TouchDown(0, at);
    input->TouchDown(1, {50, 50});
    Frames(2);
    EXPECT_FALSE(grip->isHolding);
    input->TouchUp(0, at + Vec2(0, 300));
    input->TouchUp(1, {50, 50});
    Frames(2);
    EXPECT_FALSE(grip->isThrown);
}

// A release below the starting point is a throw only when isThrowBackAvailable is set. Otherwise
// the ball stays held, and the next touch moves it again.
TEST_F(Toys, ALowerReleaseThrowsOnlyWithThrowBack) {
    for (bool throwBack : {false, true}) {
        SCOPED_TRACE(throwBack);
        GameObject* ball = Ball();
        auto* grip = ball->GetComponent<ThrowControl>();
        grip->isThrowBackAvailable = throwBack;
        const Vec2 at = ScreenOf(ball);
        input->TouchDown(0, at);
        Frames(2);
        ASSERT_TRUE(grip->isHolding);
        EXPECT_FALSE(ball->GetComponent<qb::Rigidbody>()->useGravity);
        // The finger goes 80 pixels down the screen, so the release is lower than the grab.
        input->TouchMove(0, at - Vec2(0, 80));
        Frames(1);
        input->TouchUp(0, at - Vec2(0, 80));
        Frames(2);
        EXPECT_EQ(grip->isThrown, throwBack);
        EXPECT_EQ(grip->isHolding, !throwBack);
        // Held without a throw: still weightless, and it follows the next touch.
        if (!throwBack) {
            EXPECT_FALSE(ball->GetComponent<qb::Rigidbody>()->useGravity);
            const Vec3 before = ball->transform().position();
            // This touch is far from the ball's centre. A ball that is still held follows it
            // without being grabbed anew.
            input->TouchDown(0, {100, 100});
            Frames(3);
            EXPECT_GT(glm::distance(before, ball->transform().position()), 0.1f);
            input->TouchUp(0, {100, 100});
            Frames(1);
        }
        // The old ball stands where the next pass puts a new one, so it must be gone before
        // another touch is aimed there.
        engine.Destroy(ball);
        Frames(1);
    }
}

// The swipe is first taken as a share of the screen. Sideways, 640 of 1280 is 0.5, squared 0.25,
// times 8 gives 2; 320 gives 0.25, 0.0625 and 0.5. The sign is put back after squaring, so -640
// gives -2. Upward, 144 of 720 is 0.2, which gives a strength of 20.
TEST_F(Toys, TheFlickDecidesStrengthAndSideways) {
    // Screen 1280 × 720, camera unturned: direction = (dx, 0, 1) with dx the signed square
    // of the sideways swipe times 8; strength dy = 100 × the swipe's share of the height.
    struct Case {
        float sideways; ///< pixels
        float dx;
    };
    // Halving the swipe from 640 to 320 pixels cuts dx to a quarter, so these rows catch a linear
    // rule as well as a lost sign.
    for (const Case c : {Case{0, 0}, Case{640, 2}, Case{-640, -2}, Case{320, 0.5f}}) {
        SCOPED_TRACE(c.sideways);
        GameObject* ball = Ball();
        auto* grip = ball->GetComponent<ThrowControl>();
        const Vec2 at = ScreenOf(ball);
        input->TouchDown(0, at);
        Frames(2);
        // The upward part is the same in each row, so the sideways part alone accounts for the
        // change in direction.
        input->TouchUp(0, at + Vec2(c.sideways, 144));
        Frames(1);
        ASSERT_TRUE(grip->isThrown);
        EXPECT_NEAR(grip->lastSwipe.x, c.dx, 1e-4f);
        EXPECT_NEAR(grip->lastSwipe.y, 20, 1e-3f);
        EXPECT_NEAR(grip->direction.x, c.dx, 1e-4f);
        EXPECT_NEAR(grip->direction.y, 0, 1e-4f);
        EXPECT_NEAR(grip->direction.z, 1, 1e-4f);
        EXPECT_TRUE(ball->GetComponent<qb::Rigidbody>()->useGravity);
        engine.Destroy(ball);
        Frames(1);
    }
}

// With a reset time of 1 s, or 30 frames, the ball is still thrown after 21 frames and free again
// by 36.
TEST_F(Toys, AThrownBallCanBeGrabbedAgainAfterItsResetTime) {
    GameObject* ball = Ball();
    auto* grip = ball->GetComponent<ThrowControl>();
    grip->resetBallAfterSeconds = 1;
    input->TouchDown(0, ScreenOf(ball));
    Frames(2);
    input->TouchUp(0, ScreenOf(ball) + Vec2(0, 10));
    Frames(1);
    ASSERT_TRUE(grip->isThrown);
    auto* body = ball->GetComponent<qb::Rigidbody>();
    // Gravity came on with the throw. It is turned off here so that falling cannot add speed and
    // blur the check that the reset stops the ball.
    body->SetUseGravity(false);
    Frames(20);
    EXPECT_TRUE(grip->isThrown);
    Frames(15);
    EXPECT_FALSE(grip->isThrown);
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4f);
}

// ---- The shot -------------------------------------------------------------------------------

struct Shots : Toys {
    Shots() {
        ball = Make("Ball");
        body = ball->AddComponent<qb::Rigidbody>();
        body->SetUseGravity(false);
        ball->AddComponent<qb::SphereCollider>();
        shot = ball->AddComponent<BallControl>();
        ring = Make("Ring");
        ring->transform().SetPosition({0, 3, 0});
        shot->ring = ring;
        for (const char* name : {"RingTrigger", "NetTrigger", "PlayZone", "Dead"}) {
            GameObject* t = Make(name);
            // The triggers and solids are parked far below the ball so that the frames run by a
            // test cause no contacts of their own.
            t->transform().SetPosition({0, -50, 0});
            triggers.push_back(t->AddComponent<qb::BoxCollider>());
        }
        triggers[3]->gameObject().SetTag("deadZone");
        for (const char* tag : {"ring", "floor", "board"}) {
            GameObject* c = Make(tag);
            c->SetTag(tag);
            c->transform().SetPosition({0, -60, 0});
            solids.push_back(c->AddComponent<qb::BoxCollider>());
        }
        // The events belong to the class, not to one ball, so these listeners outlive the fixture
        // unless they are removed by id.
        goalId = BallControl::AddOnGoal([this](bool clean) { goals.push_back(clean); });
        failId = BallControl::AddOnFail([this] { ++fails; });
        throwId = BallControl::AddOnThrow([this] { ++throws; });
        Frames(1);
    }
    // The listeners hold a pointer to this fixture. Left registered, they would write into a
    // destroyed object when a later test throws a ball.
    ~Shots() override {
        BallControl::RemoveOnGoal(goalId);
        BallControl::RemoveOnFail(failId);
        BallControl::RemoveOnThrow(throwId);
    }
    // The index follows the order in which the constructor filled the list: 0 ring, 1 net, 2 play
    // zone, 3 dead zone.
    void Enter(int i) { shot->OnTriggerEnter(*triggers[size_t(i)]); }
    void Leave(int i) { shot->OnTriggerExit(*triggers[size_t(i)]); }
    // Here the index picks 0 ring, 1 floor or 2 board. The collision is filled by hand with the
    // object and its collider, and nothing else is set.
    void Touch(int i) {
        qb::Collision c;
        c.gameObject = &solids[size_t(i)]->gameObject();
        c.collider = solids[size_t(i)];
        shot->OnCollisionEnter(c);
    }
    GameObject* ball;
    GameObject* ring;
    qb::Rigidbody* body;
    BallControl* shot;
    std::vector<qb::BoxCollider*> triggers; // ring, net, play zone, dead zone
    std::vector<qb::BoxCollider*> solids;   // ring, floor, board
    std::vector<bool> goals;
    int fails = 0, throws = 0;
    int goalId = 0, failId = 0, throwId = 0;
};

// The script words for a shot; the switch in the test below turns each into one callback on the
// ball.
enum Step { RingIn, NetIn, NetOut, RingTouch, Floor, Board, DeadZone };

// Each row is a full shot on the same ball, opened by SetThrown. The net before the ring fails at
// once, and later steps of that row add neither a goal nor a second fail. Contact with the board
// between two floor bounces does not undo the first bounce.
TEST_F(Shots, RingThenNetScoresAndAnythingElseFails) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> goals; ///< the clean flag of each goal
        int fails;
    };
    const std::vector<Case> cases = {
        {"ring, net, out of the net: a clean goal", {RingIn, NetIn, NetOut}, {true}, 0},
        {"touching the ring spoils the clean flag", {RingTouch, RingIn, NetIn, NetOut}, {false}, 0},
        {"the net without the ring fails at once", {NetIn}, {}, 1},
        {"the ring after the net does not count", {NetIn, RingIn, NetOut}, {}, 1},
        {"one floor bounce is allowed", {Floor}, {}, 0},
        {"the second floor bounce fails", {Floor, Board, Floor}, {}, 1},
        {"a dead zone fails", {DeadZone}, {}, 1},
        {"a goal cannot fail afterwards", {RingIn, NetIn, NetOut, DeadZone}, {true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The results are cleared for each row, but throws is not, as it is compared with the
        // number of rows at the end.
        goals.clear();
        fails = 0;
        shot->SetThrown();
        for (Step s : c.steps) {
            switch (s) {
            case RingIn:
                Enter(0);
                break;
            case NetIn:
                Enter(1);
                break;
            case NetOut:
                Leave(1);
                break;
            case RingTouch:
                Touch(0);
                break;
            case Floor:
                Touch(1);
                break;
            case Board:
                Touch(2);
                break;
            case DeadZone:
                Enter(3);
                break;
            }
        }
        EXPECT_EQ(goals, c.goals);
        EXPECT_EQ(fails, c.fails);
        Frames(1); // the outcome's flags are cleared on the next frame
        EXPECT_FALSE(shot->goaled);
        EXPECT_FALSE(shot->failed);
        EXPECT_FALSE(shot->passed1);
    }
    // SetThrown raises the throw event once per call, so the total equals the number of rows.
    EXPECT_EQ(throws, int(cases.size()));
}

TEST_F(Shots, TheNetSlowsTheBallAndLetsGo) {
    body->SetVelocity({0, -6, 0});
    shot->SetThrown();
    // The ring comes first because entering the net without it would be a failed shot, not a
    // catch.
    Enter(0);
    Enter(1);
    // The net's grip is drag on the body: 3 while the ball is inside, and back to 0 once it
    // leaves, so the ball falls freely again.
    EXPECT_FLOAT_EQ(body->drag, 3);
    Leave(1);
    EXPECT_FLOAT_EQ(body->drag, 0);
}

// The fail needs both conditions, so each step lacks one until the last. With the ring at 3, a
// height of 1.5 is too near even for a resting ball; at 0.5, which is 2.5 m below, a fall of 5 m/s
// is too fast and 1 m/s fails.
TEST_F(Shots, ASlowBallFarBelowTheRingInThePlayZoneFails) {
    shot->SetThrown();
    ball->transform().SetPosition({0, 1.5f, 0}); // only 1.5 m below the ring
    shot->OnTriggerStay(*triggers[2]);
    EXPECT_EQ(fails, 0);
    ball->transform().SetPosition({0, 0.5f, 0});
    body->SetVelocity({0, -5, 0}); // still falling fast
    shot->OnTriggerStay(*triggers[2]);
    EXPECT_EQ(fails, 0);
    body->SetVelocity({0, -1, 0});
    shot->OnTriggerStay(*triggers[2]);
    EXPECT_EQ(fails, 1);
}

TEST_F(Shots, ARemovedListenerHearsNothing) {
    BallControl::RemoveOnThrow(throwId);
    shot->SetThrown();
    EXPECT_EQ(throws, 0);
    // The new id replaces the old one in throwId, so the destructor removes the listener that is
    // now registered.
    throwId = BallControl::AddOnThrow([this] { ++throws; });
    shot->SetThrown();
    EXPECT_EQ(throws, 1);
}

// ---- Pitching machine -------------------------------------------------------------------------

TEST_F(Toys, EachPitchedBallLivesFiveSeconds) {
    GameObject* machine = Make("Machine");
    machine->transform().SetPosition({0, 1, 0});
    auto* pitch = machine->AddComponent<ScenePitchingMachineAction>();
    pitch->projectile = "Toys/PitchBall";
    auto count = [&] {
        int n = 0;
        engine.ForEachObject([&](GameObject& go) {
            // An object marked as destroyed may still be visited here, so it is left out of the
            // count.
            if (!go.IsDestroyed() && go.GetComponent<Projectile>())
                ++n;
        });
        return n;
    };
    pitch->Pitch();
    int first = 0;
    engine.ForEachObject([&](GameObject& go) {
        if (go.GetComponent<Projectile>()) {
            // Fired 1 m in front of the machine.
            EXPECT_NEAR(go.transform().position().z, 1, 1e-4f);
            ++first;
        }
    });
    EXPECT_EQ(first, 1);
    Frames(60); // 2 s at 30 frames a second
    pitch->Pitch();
    EXPECT_EQ(count(), 2);
    // This reaches frame 148, just short of the first ball's end; the 4 frames after it reach 152.
    Frames(88);
    EXPECT_EQ(count(), 2);
    Frames(4); // 5 s after the first
    EXPECT_EQ(count(), 1);
    // This reaches frame 208, just before the second ball's end at 210; the last 4 frames go past
    // it.
    Frames(56);
    EXPECT_EQ(count(), 1);
    Frames(4);
    EXPECT_EQ(count(), 0);
}

// ---- Frisbee -----------------------------------------------------------------------------------

struct Frisbee : Toys {
    // The frisbee starts at y = 0.05, the height at which it lies after landing, so a test that
    // needs a flight has to lift it first.
    Frisbee() {
        GameObject* go = Make("Frisbee");
        go->transform().SetPosition({0, 0.05f, 6});
        go->AddComponent<qb::BoxCollider>()->size = {1, 1, 1};
        toy = go->AddComponent<ToyFrisbee>();
        Frames(1);
    }
    ToyFrisbee* toy;
};

// A drag is measured from begin and toy_begin_pos, not from the previous call, so the second
// DragTo is not affected by the first. Moving 360 pixels up raises the toy by 1.68; the same
// distance down would take it from 0.5 to -1.18, so the height is held at 0.05.
TEST_F(Frisbee, DraggingDownNeverGoesBelowTheLandingHeight) {
    toy->begin = {640, 360, 0};
    toy->toy_begin_pos = {0, 0.5f, 6};
    toy->DragTo({640 + 320, 0});
    EXPECT_FLOAT_EQ(toy->transform().position().y, 0.05f);
    EXPECT_FLOAT_EQ(toy->transform().position().x, 1); // a quarter screen: 4 × 0.25
    toy->DragTo({640, 360 + 360});
    EXPECT_NEAR(toy->transform().position().y, 0.5f + 1.68f, 1e-4f);
    // Lifting also draws the toy nearer to the camera: 360 × 0.4 / 1280 = 0.1125, so z goes from 6
    // to 5.8875.
    EXPECT_NEAR(toy->transform().position().z, 6 - 360 * 0.4f / 1280, 1e-4f);
}

TEST_F(Frisbee, ATouchThatMovesOverItDragsAndTheReleaseLaunches) {
    const qb::Vec3 p = camera->WorldToScreenPoint(toy->transform().position());
    // The touch starts 200 pixels to the side, so it is the later move across the toy, not the
    // first contact, that begins the drag.
    input->TouchDown(0, {p.x + 200, p.y});
    Frames(2);
    input->TouchMove(0, {p.x, p.y});
    Frames(2);
    EXPECT_TRUE(toy->is_move_frisbee);
    // Up the screen lifts it (a release at its landing height would land at once).
    input->TouchMove(0, {p.x, p.y + 100});
    Frames(1);
    EXPECT_GT(toy->transform().position().y, 0.3f);
    input->TouchUp(0, {p.x, p.y + 100});
    Frames(2);
    EXPECT_FALSE(toy->is_move_frisbee);
    EXPECT_TRUE(toy->is_flay);
    // Once launched, the toy reports false here while it is in flight.
    EXPECT_FALSE(toy->GetCanDiao());
}

// Steps the flight by hand at 0.02 s. The climb from 2 to 3 takes about 50 steps and the fall to
// 0.05 about 148, both at 1 m/s.
TEST_F(Frisbee, ReleasedAtTwoItRisesToThreeThenLands) {
    toy->transform().SetPosition({0, 2, 0});
    toy->begin_flay_pos = {0, 2, 0};
    toy->is_flay = true;
    float top = 0;
    float yaw = 0;
    int steps = 0;
    // The step limit is far above the roughly 198 steps needed, so a flight that never lands ends
    // in a failed check and not in an endless loop.
    while (toy->is_flay && steps < 1000) {
        const float before = toy->transform().eulerAngles().y;
        toy->FlightStep(0.02f);
        top = std::max(top, toy->transform().position().y);
        // The step that lands is left out, so the yaw kept is that of the last step in the air.
        if (toy->is_flay)
            yaw = toy->transform().eulerAngles().y - before;
        ++steps;
    }
    EXPECT_NEAR(top, 3.0f, 0.03f);
    EXPECT_FLOAT_EQ(toy->transform().position().y, 0.05f);
    // 1 s up, 2.95 s down, at 2 m/s toward +z.
    EXPECT_NEAR(toy->transform().position().z, 2 * 3.95f, 0.1f);
    // The yaw angle wraps at 360: a turn from 350 to 5 reads as -345, and adding 360 before the
    // remainder gives 15 again.
    EXPECT_NEAR(std::fmod(yaw + 360, 360), 15, 1e-2f);
}

// With no floor set, the answer is the origin. With one set, a ray from the bottom centre of the
// screen finds the spot.
TEST_F(Frisbee, TheReturnSpotIsTheOriginUnlessTheFloorIsSeen) {
    EXPECT_EQ(toy->GetBackPosition(), Vec3(0));
    GameObject* floor = Make("Floor");
    floor->transform().SetPosition({0, -1, 10});
    floor->AddComponent<qb::BoxCollider>()->size = {50, 1, 50};
    Frames(1);
    toy->floor = floor;
    // The camera looks straight ahead; the bottom-centre ray goes down onto the floor.
    const Vec3 spot = toy->GetBackPosition();
    // The floor box is centred at y = -1 and is 1 high, so its top, where the ray lands, is at
    // -0.5.
    EXPECT_NEAR(spot.y, -0.5f, 1e-3f);
    EXPECT_GT(spot.z, 0);
}

// While the dog carries the toy, the copy in dogfrisbee is shown and the real one is moved 10 m
// down, out of sight. Bringing it back reverses both.
TEST_F(Frisbee, TheFetchHidesItAndPutsItBack) {
    GameObject* held = Make("Held");
    held->SetActive(false);
    toy->dogfrisbee = held;
    toy->GetFrisBeeEnd();
    EXPECT_TRUE(held->activeSelf());
    EXPECT_NEAR(toy->transform().position().y, 0.05f - 10, 1e-4f);
    toy->GetFirsBeeBackEnd({3, 7, 4});
    EXPECT_FALSE(held->activeSelf());
    // The height of 7 passed in is ignored: the toy takes x and z from the argument and lies at
    // its landing height.
    EXPECT_EQ(toy->GetToyFrisbeePosition(), Vec3(3, 0.05f, 4));
    EXPECT_EQ(ToyFrisbee::instance.Get(), toy);
}

} // namespace
