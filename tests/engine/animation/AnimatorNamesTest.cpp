// Parameters driven through names hashed once, and what a wrong name says.
#include "AnimatorTestUtil.h"

#include "engine/core/NameId.h"

namespace qb::test {
namespace {

// One parameter of each kind and a single state without transitions, so nothing consumes the
// trigger and a set value stays until a test changes it.
constexpr const char* kParams = R"({
  "parameters": [ { "name": "Run", "type": "bool" }, { "name": "Speed", "type": "float" },
                  { "name": "Variant", "type": "int" }, { "name": "Hit", "type": "trigger" } ],
  "layers": [ { "name": "L", "stateMachine": { "states": [ { "name": "A" } ] } } ] })";

constexpr NameId kRun{"Run"};
constexpr NameId kSpeed{"Speed"};
constexpr NameId kVariant{"Variant"};
constexpr NameId kHit{"Hit"};
// Deliberately misspells "Run" and must match no declared parameter.
constexpr NameId kTypo{"Rnu"};

TEST_F(AnimatorFixture, ConstantsSetAndReadTheSameParametersAsTheirNames) {
    Animator* a = MakeAnimated(kParams);
    a->SetBool(kRun, true);
    a->SetFloat(kSpeed, 2.5f);
    a->SetInteger(kVariant, 3);
    a->SetTrigger(kHit);
    // Values written through constants are read back by text, and further down the other way
    // round, so both must lead to the same parameter.
    EXPECT_TRUE(a->GetBool("Run"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(a->GetInteger("Variant"), 3);
    // A trigger can be read as a bool for as long as it is set.
    EXPECT_TRUE(a->GetBool(kHit));
    a->ResetTrigger(kHit);
    EXPECT_FALSE(a->GetBool("Hit"));
    a->SetBool("Run", false);
    EXPECT_FALSE(a->GetBool(kRun));
    EXPECT_TRUE(a->HasParameter(kVariant));
    EXPECT_FALSE(a->HasParameter(kTypo));
    // Asking HasParameter about a missing name is a plain question and must not warn, unlike
    // setting it.
    EXPECT_EQ(capture.Count("Animator on"), 0);
}

TEST_F(AnimatorFixture, AWrongConstantIsNamedInOneWarningAndChangesNothing) {
    Animator* a = MakeAnimated(kParams);
    // Five attempts must leave a single warning.
    for (int i = 0; i < 5; ++i)
        a->SetBool(kTypo, true);
    EXPECT_EQ(capture.Count("parameter 'Rnu' does not exist"), 1);
    // A wrong kind is refused, not converted: Run must still be false after two writes of 1.
    a->SetFloat(kRun, 1); // Run is a bool
    a->SetFloat(kRun, 1);
    EXPECT_EQ(capture.Count("parameter 'Run' is not of that kind"), 1);
    EXPECT_FALSE(a->GetBool(kRun));
    // A bare hash has no name to show.
    a->SetBool(Animator::StringToHash("Nope"), true);
    EXPECT_EQ(capture.Count("parameter #" + std::to_string(Animator::StringToHash("Nope"))), 1);
}

TEST(AnimatorController, CheckParameterSaysWhatIsMissingOrOfTheWrongKind) {
    auto c = Controller(kParams);
    ASSERT_TRUE(c);
    using T = AnimatorParameterType;
    struct Case {
        NameId name;
        T type;
        const char* message; ///< "" when the parameter fits
    };
    // The check is stricter than reading: GetBool accepts the trigger Hit, but CheckParameter
    // rejects it as a bool. A missing name is reported together with the kind to declare.
    const Case cases[] = {
        {kRun, T::Bool, ""},
        {kVariant, T::Int, ""},
        {kHit, T::Trigger, ""},
        {kTypo, T::Bool, "no parameter named 'Rnu' (declare it under \"parameters\" as a bool)"},
        {kRun, T::Int, "parameter 'Run' is a bool; this needs an int"},
        {kHit, T::Bool, "parameter 'Hit' is a trigger; this needs a bool"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name.name()));
        EXPECT_EQ(c->CheckParameter(k.name, k.type), k.message);
    }
}

} // namespace
} // namespace qb::test
