// State behaviours: callback order, per-animator instances, sub-state machines.
#include "AnimatorTestUtil.h"

#include "engine/core/Reflection.h"

namespace qb::test {

/// Logs every callback as "enter LABEL", "exit LABEL", "machine LABEL", "leave LABEL"; counts
/// updates; remembers which state was current when it was entered.
class RecordingBehaviour : public StateMachineBehaviour {
public:
    // Filled from the controller file through the reflected fields below; it tells the recorders
    // in one controller apart.
    std::string label;
    // Reflected as well, so a file can give it a starting value, and entries count up from there.
    int entered = 0;
    int updates = 0;
    std::vector<int> currentAtEnter;

    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int layer) override {
        ++entered;
        // Asks the animator for its current state instead of using the info passed in, because
        // during a crossfade the current state is still the one being left.
        currentAtEnter.push_back(a.GetCurrentAnimatorStateInfo(layer).shortNameHash);
        Log(a, "enter " + label);
    }
    // Updates are counted but not logged, which keeps the event lists short enough to compare
    // whole.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override {
        Log(a, "exit " + label);
    }
    void OnStateMachineEnter(Animator& a, int) override { Log(a, "machine " + label); }
    void OnStateMachineExit(Animator& a, int) override { Log(a, "leave " + label); }

private:
    static void Log(Animator& a, std::string e) {
        // The animator's own object must carry an EventLog before the first callback, as the
        // pointer is used unchecked.
        a.GetComponent<EventLog>()->events.push_back(std::move(e));
    }
};

/// Sets an int parameter when its sub-state machine is entered (a fixed "random" pick).
class PickVariant : public StateMachineBehaviour {
public:
    std::string Parameter = "IDInt";
    int value = 1;
    // The value is written during the machine's entry, so the entry transitions tested next
    // already see it.
    void OnStateMachineEnter(Animator& a, int) override { a.SetInteger(Parameter, value); }
};

// Registration lets a controller file name the class under "type" and set the listed fields by
// key. A type the registry does not know as a state behaviour makes the whole controller fail to
// parse.
QB_REFLECT(RecordingBehaviour, qb::StateMachineBehaviour, QB_FIELD(label) QB_FIELD(entered));
QB_REFLECT(PickVariant, qb::StateMachineBehaviour, QB_FIELD(Parameter) QB_FIELD(value));

namespace {

using AnimatorBehaviours = AnimatorFixture;

// Only the way from Idle to Walk takes the given duration; the way back has none and is a cut.
// Walk's recorder starts with entered at 10, so a test can tell that file values reach the
// instance.
std::string Walker(float duration) {
    return R"({ "parameters": [ { "name": "Move", "type": "bool" } ],
      "layers": [ { "name": "Base Layer", "stateMachine": { "states": [
        { "name": "Idle", "loop": true, "behaviours": [ { "type": "RecordingBehaviour", "label": "Idle" } ],
          "transitions": [ { "to": "Walk", "duration": )" +
           std::to_string(duration) +
           R"(, "conditions": [ { "parameter": "Move", "mode": "If" } ] } ] },
        { "name": "Walk", "loop": true, "behaviours": [ { "type": "RecordingBehaviour", "label": "Walk", "entered": 10 } ],
          "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "Move", "mode": "IfNot" } ] } ] } ] } } ] })";
}

TEST_F(AnimatorBehaviours, EnterWhenTheCrossfadeStartsExitWhenItEnds) {
    Animator* a = MakeAnimated(Walker(0.2f));
    Frames(1);
    EXPECT_EQ(Events(a), (std::vector<std::string>{"enter Idle"}));
    a->SetBool("Move", true);
    Frames(1);
    EXPECT_EQ(Events(a), (std::vector<std::string>{"enter Idle", "enter Walk"}));
    // The fade began in the frame that entered Walk. Five more frames make 0.167 s, so Idle has
    // not been left yet; the sixth completes 0.2 s.
    Frames(5); // 0.2 s = 6 frames
    EXPECT_EQ(Events(a).size(), 2u);
    Frames(1);
    EXPECT_EQ(Events(a), (std::vector<std::string>{"enter Idle", "enter Walk", "exit Idle"}));

    auto behaviours = a->GetBehaviours<RecordingBehaviour>();
    ASSERT_EQ(behaviours.size(), 2u);
    // The recorder is picked by label, so the test does not depend on the order GetBehaviours
    // returns.
    RecordingBehaviour* walk = behaviours[1]->label == "Walk" ? behaviours[1] : behaviours[0];
    ASSERT_EQ(walk->currentAtEnter.size(), 1u);
    EXPECT_EQ(walk->currentAtEnter[0], Animator::StringToHash("Idle"))
        << "the source is current during the fade";
    // The five frames and the one after them make 6; the frame that entered Walk adds none.
    EXPECT_EQ(walk->updates, 6) << "updates on every evaluation after the one that entered it";
}

TEST_F(AnimatorBehaviours, ACutEntersTheDestinationThenLeavesTheSource) {
    Animator* a = MakeAnimated(Walker(0));
    Frames(1);
    a->SetBool("Move", true);
    Frames(1);
    // With duration 0 both events fall in one frame, and the destination is still entered before
    // the source is left.
    EXPECT_EQ(Events(a), (std::vector<std::string>{"enter Idle", "enter Walk", "exit Idle"}));
    a->SetBool("Move", false);
    Frames(1);
    EXPECT_EQ(Events(a).back(), "exit Walk");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorBehaviours, EachAnimatorHasItsOwnInstancesWithTheFilesValues) {
    // Both animators get the same parsed controller, so any state kept in the shared object would
    // show up in the other one.
    auto controller = Controller(Walker(0));
    GameObject* one = Make("One");
    GameObject* two = Make("Two");
    one->AddComponent<EventLog>();
    two->AddComponent<EventLog>();
    Animator* a = one->AddComponent<Animator>();
    Animator* b = two->AddComponent<Animator>();
    a->SetController(controller);
    b->SetController(controller);
    Frames(1);
    a->SetBool("Move", true);
    Frames(1);

    auto walkOf = [](Animator* x) {
        for (auto* r : x->GetBehaviours<RecordingBehaviour>())
            if (r->label == "Walk")
                return r;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<RecordingBehaviour*>(nullptr);
    };
    ASSERT_TRUE(walkOf(a) && walkOf(b));
    EXPECT_NE(walkOf(a), walkOf(b));
    // Only the first animator was told to move. A shared instance would read the same count
    // through both.
    EXPECT_EQ(walkOf(a)->entered, 11) << "the file's 10, then one entry";
    EXPECT_EQ(walkOf(b)->entered, 10) << "the other dog never walked";
    EXPECT_EQ(Events(b), (std::vector<std::string>{"enter Idle"}));
}

// Idle reaches Tricks by two ways: "Trick" leads to the machine and so through its entry, "Spin"
// names a state inside it. On entry IDInt 1 picks Roll, 2 picks Beg, and anything else falls to
// the default Spin. The file sets PickVariant's value to 2 in place of the class default 1.
constexpr const char* kTricks = R"({
  "parameters": [ { "name": "Trick", "type": "trigger" }, { "name": "Spin", "type": "trigger" },
                  { "name": "IDInt", "type": "int" } ],
  "layers": [ { "name": "Base Layer", "stateMachine": {
    "defaultState": "Idle",
    "states": [ { "name": "Idle", "loop": true,
                  "transitions": [ { "to": "Tricks", "conditions": [ { "parameter": "Trick", "mode": "If" } ] },
                                   { "to": "Tricks.Spin", "conditions": [ { "parameter": "Spin", "mode": "If" } ] } ] } ],
    "stateMachines": [ {
      "name": "Tricks", "defaultState": "Spin",
      "behaviours": [ { "type": "PickVariant", "value": 2 }, { "type": "RecordingBehaviour", "label": "Tricks" } ],
      "entryTransitions": [ { "to": "Roll", "conditions": [ { "parameter": "IDInt", "mode": "Equals", "threshold": 1 } ] },
                            { "to": "Beg", "conditions": [ { "parameter": "IDInt", "mode": "Equals", "threshold": 2 } ] } ],
      "states": [
        { "name": "Roll", "length": 0.5, "transitions": [ { "to": "Exit", "hasExitTime": true } ] },
        { "name": "Beg", "length": 0.5, "behaviours": [ { "type": "RecordingBehaviour", "label": "Beg" } ],
          "transitions": [ { "to": "Exit", "hasExitTime": true } ] },
        { "name": "Spin", "length": 0.5, "transitions": [ { "to": "Exit", "hasExitTime": true } ] } ] } ] } } ] })";

TEST_F(AnimatorBehaviours, SubMachineEntryRunsItsBehavioursBeforeChoosingTheWayIn) {
    Animator* a = MakeAnimated(kTricks);
    Frames(1);
    a->SetTrigger("Trick");
    // One frame covers the whole chain: the trigger fires, the machine is entered, IDInt becomes 2
    // and Beg is chosen. Were the entry transitions tested first, IDInt would still be 0 and Spin
    // would win.
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Beg"));
    // A state answers to its short name and to its full path, which starts with the layer's name.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Tricks.Beg"));
    EXPECT_EQ(a->GetInteger("IDInt"), 2);
    // The machine hears of its entry first, then of its state's entry, then the state itself.
    EXPECT_EQ(Events(a), (std::vector<std::string>{"machine Tricks", "enter Tricks", "enter Beg"}));
    Events(a).clear();
    // 15 frames are 0.5 s, Beg's full length. Its transition has an exit time and no condition, so
    // playing to the end is enough to leave.
    Frames(15); // Beg plays out and leaves through Exit, back to the root's default
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Leaving keeps the order of entering: the machine's own callback, then the state's exit as
    // heard by the machine, then by the state.
    EXPECT_EQ(Events(a), (std::vector<std::string>{"leave Tricks", "exit Tricks", "exit Beg"}));
}

TEST_F(AnimatorBehaviours, JumpingStraightIntoASubMachineSkipsItsEntry) {
    Animator* a = MakeAnimated(kTricks);
    Frames(1);
    a->SetTrigger("Spin");
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
    EXPECT_EQ(a->GetInteger("IDInt"), 0) << "no machine entry, no pick";
    // The machine's recorder still hears of Spin's entry because Spin lies inside it; only the
    // machine callback is missing.
    EXPECT_EQ(Events(a), (std::vector<std::string>{"enter Tricks"}));
}

TEST_F(AnimatorBehaviours, DefaultStateInsideASubMachineIsEnteredThroughIt) {
    Animator* a = MakeAnimated(R"({ "parameters": [ { "name": "IDInt", "type": "int" } ],
      "layers": [ { "name": "Base Layer", "stateMachine": { "defaultState": "Idles",
        "stateMachines": [ { "name": "Idles", "defaultState": "Sit",
          "behaviours": [ { "type": "PickVariant", "value": 1 }, { "type": "RecordingBehaviour", "label": "Idles" } ],
          "entryTransitions": [ { "to": "Yawn", "conditions": [ { "parameter": "IDInt", "mode": "Equals", "threshold": 1 } ] } ],
          "states": [ { "name": "Sit", "loop": true }, { "name": "Yawn", "loop": true } ] } ] } } ] })");
    // The first frame enters the root's default, which is a machine here. Its pick of 1 leads to
    // Yawn instead of the default Sit, just as when a transition leads in.
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Yawn"));
    // Yawn has no behaviours, so "enter Idles" is the machine's recorder hearing its state's
    // entry.
    EXPECT_EQ(Events(a), (std::vector<std::string>{"machine Idles", "enter Idles"}));
}

} // namespace
} // namespace qb::test
