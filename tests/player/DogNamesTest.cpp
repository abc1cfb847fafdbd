// The names game code hands the dog's animator and the physics layers, checked against the
// shipped content: a constant whose text drifts from the file fails here, not in play.
#include "TestEngine.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/Layers.h"
#include "player/AnimalAnimator.h"
#include "player/DogAnimatorNames.h"
#include "player/GameLayers.h"
#include "player/RandomAnimBehavior.h"

namespace qb::test {
namespace {

// States hold their tags as hashes, so hashes are compared, not text. The search stops at the
// first match in any layer and gives false for a controller without layers.
bool HasTag(const AnimatorController& c, NameId tag) {
    for (const auto& layer : c.layers)
        for (const auto& s : layer.states)
            if (s.tagHash == tag.hash())
                return true;
    return false;
}

using T = AnimatorParameterType;

TEST_F(EngineFixture, EveryDogAnimatorConstantIsAParameterOrTagOfTheShippedController) {
    auto dog = AnimatorController::Load("Animators/Dog");
    ASSERT_TRUE(dog);
    // The type is part of the contract too: a parameter of the right name but another type fails
    // just as a missing one does.
    const std::pair<NameId, T> parameters[] = {
        {DogAnimator::Move, T::Bool},       {DogAnimator::Stand, T::Bool},
        {DogAnimator::MoveSpeed, T::Float}, {DogAnimator::Horizontal, T::Float},
        {DogAnimator::Vertical, T::Float},  {DogAnimator::IDInt, T::Int},
        {DogAnimator::Jump, T::Trigger},    {DogAnimator::Spring, T::Trigger},
        {DogAnimator::Attack, T::Trigger},  {DogAnimator::Horn, T::Trigger},
        {DogAnimator::Pick, T::Bool},       {DogAnimator::Eat, T::Trigger},
        {DogAnimator::Sleep, T::Trigger},   {DogAnimator::Happy, T::Trigger},
        {DogAnimator::Swim, T::Bool},       {DogAnimator::Drive, T::Bool},
        {DogAnimator::Death, T::Bool},
    };
    // CheckParameter answers with an empty string when name and type fit and with a message
    // otherwise, which the failed comparison prints. EXPECT lets one run report each constant that
    // has drifted.
    for (const auto& [name, type] : parameters)
        EXPECT_EQ(dog->CheckParameter(name, type), "") << name.name();
    for (NameId tag : {DogAnimator::IdleTag, DogAnimator::AttackTag, DogAnimator::AttackMeleeTag})
        EXPECT_TRUE(HasTag(*dog, tag)) << "no state of Animators/Dog is tagged " << tag.name();
}

TEST_F(EngineFixture, EveryGameLayerConstantIsNamedInTheProject) {
    for (NameId layer :
         {GameLayer::Water, GameLayer::Player, GameLayer::Boat, GameLayer::Enemy,
          GameLayer::Firehydrant, GameLayer::Reward, GameLayer::Lamp, GameLayer::Obstacle,
          GameLayer::FracturedObject, GameLayer::Car, GameLayer::Ground}) {
        const int n = engine.layers().NameToLayer(layer);
        // The assertion ends the test at the first unknown name, so LayerToName below is not asked
        // for a negative layer.
        ASSERT_GE(n, 0) << "project.json has no layer '" << layer.name() << "'";
        EXPECT_EQ(engine.layers().LayerToName(n), layer.name());
    }
}

TEST_F(EngineFixture, TheDogsAnimatorOperationsStillTakeParameterNamesFromScripts) {
    GameObject* dog = Make("Dog");
    auto* animator = dog->AddComponent<Animator>();
    std::string error;
    // The controller declares just the parameters the three calls need, and its single state has
    // no transitions, so nothing consumes the trigger.
    auto c = AnimatorController::Parse(R"({ "parameters": [ { "name": "Swim", "type": "bool" },
        { "name": "MoveSpeed", "type": "float" }, { "name": "Jump", "type": "trigger" } ],
        "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A" } ] } } ] })",
                                       "Animators/Test", error);
    ASSERT_TRUE(c) << error;
    animator->SetController(c);
    auto* driver = dog->AddComponent<AnimalAnimator>();
    const TypeInfo* info = TypeRegistry::Find("AnimalAnimator");
    ASSERT_TRUE(info);
    const auto call = [&](const char* op, std::vector<std::string> args) {
        const OpInfo* o = info->FindOp(op);
        EXPECT_TRUE(o) << op;
        std::string why;
        // EXPECT goes on after a failure, so the pointer is tested again before the call.
        // Arguments go in as text, and a refused call can explain itself in why.
        EXPECT_TRUE(o && o->call(driver, args, {}, why)) << op << ": " << why;
    };
    call("SetBool", {"Swim", "true"});
    call("SetFloat", {"MoveSpeed", "0.5"});
    call("SetTrigger", {"Jump"});
    // The values were written by text through the type registry and are read back through the
    // constants, so both must reach the same parameter.
    EXPECT_TRUE(animator->GetBool(DogAnimator::Swim));
    EXPECT_FLOAT_EQ(animator->GetFloat(DogAnimator::MoveSpeed), 0.5f);
    EXPECT_TRUE(animator->GetBool(DogAnimator::Jump));
}

TEST(RandomAnimBehavior, AParameterTheControllerLacksRefusesTheFileAtTheBehaviour) {
    // The declared parameter is IDInt in each file; the arguments choose its type and the name the
    // behaviour asks for. The misspelt case asks for IDlnt, with a lower-case L where the
    // declaration has a capital I.
    const auto file = [](const std::string& parameter, const std::string& type) {
        return R"({ "parameters": [ { "name": "IDInt", "type": ")" + type + R"(" } ],
          "layers": [ { "name": "Base Layer", "stateMachine": { "states": [
            { "name": "Idle", "behaviours": [ { "type": "RandomAnimBehavior", "Parameter": ")" +
               parameter + R"(", "Range": 3 } ] } ] } } ] })";
    };
    struct Case {
        const char* what;
        std::string json;
        const char* message; ///< "" when the file loads
    };
    const Case cases[] = {
        {"declared int", file("IDInt", "int"), ""},
        {"misspelt", file("IDlnt", "int"),
         "at /layers/0/stateMachine/states/0/behaviours/0: behaviour 'RandomAnimBehavior': no "
         "parameter named 'IDlnt'"},
        {"not an int", file("IDInt", "float"), "parameter 'IDInt' is a float; this needs an int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto controller = AnimatorController::Parse(c.json, "Animators/Test", error);
        // An empty message marks the one case that must load; the others must give no controller
        // at all.
        if (*c.message == 0) {
            EXPECT_TRUE(controller) << error;
        } else {
            EXPECT_FALSE(controller);
            // This is a substring search, so a case pins as much as it needs: the misspelt one
            // includes the path to the first behaviour of the first state, the wrong type only the
            // reason.
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

} // namespace
} // namespace qb::test
