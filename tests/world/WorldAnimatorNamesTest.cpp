// The names the world's animals and props hand their animators, checked against the shipped
// controllers: a constant whose text drifts from the file fails here, not in play.
#include "TestEngine.h"

#include "engine/animation/AnimatorController.h"
#include "world/WorldAnimatorNames.h"

namespace qb::test {
namespace {

using T = AnimatorParameterType;

// One row of the table below. Parameters are checked by name and type, tags and states by
// comparing hashes with the loaded controller. An empty list makes its loop run zero times, so
// nothing is checked for it.
struct Uses {
    const char* controller;
    std::vector<std::pair<NameId, T>> parameters;
    std::vector<NameId> tags;
    std::vector<NameId> states;
};

TEST_F(EngineFixture, EveryWorldAnimatorConstantIsInItsShippedController) {
    const Uses uses[] = {
        {"Animators/WildAnimal",
         {{WildAnimalAnimator::Run, T::Bool},
          {WildAnimalAnimator::Attack, T::Trigger},
          {WildAnimalAnimator::Damaged, T::Trigger},
          {WildAnimalAnimator::Death, T::Trigger}},
         {WildAnimalAnimator::AttackTag, WildAnimalAnimator::DamagedTag},
         {}},
        {"Animators/Pigeon", {{PigeonAnimator::Fly, T::Bool}}, {}, {}},
        {"Animators/Mailbox",
         {{MailboxAnimator::Open, T::Trigger}},
         {},
         {MailboxAnimator::OpenState}},
    };
    // The rows are walked in table order, and the trace adds the controller's path to a failure
    // message, since the same checks run for several files.
    for (const Uses& u : uses) {
        SCOPED_TRACE(u.controller);
        auto c = AnimatorController::Load(u.controller);
        // A failed load ends the whole test here, because `c` is dereferenced below; the rows
        // after it are then not checked. The EXPECT lines let the loop go on.
        ASSERT_TRUE(c);
        for (const auto& [name, type] : u.parameters)
            EXPECT_EQ(c->CheckParameter(name, type), "") << name.name();
        // Searches the states of all layers and stops at the first match, so a tag or state passes
        // wherever in the controller it sits.
        const auto any = [&](auto pred) {
            for (const auto& layer : c->layers)
                for (const auto& s : layer.states)
                    if (pred(s))
                        return true;
            return false;
        };
        for (NameId tag : u.tags)
            EXPECT_TRUE(any([&](const auto& s) { return s.tagHash == tag.hash(); })) << tag.name();
        for (NameId state : u.states)
            EXPECT_TRUE(any([&](const auto& s) { return s.nameHash == state.hash(); }))
                << state.name();
    }
}

} // namespace
} // namespace qb::test
