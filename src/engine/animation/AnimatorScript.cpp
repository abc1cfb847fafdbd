// Scenario expectations on animators:
//   expect animator PATH state NAME [LAYER]   current state's short name or full path
//   expect animator PATH tag NAME [LAYER]     current state's tag
//   expect animator PATH next NAME [LAYER]    crossfade destination ("" when none)
//   expect animator PATH param NAME OP VALUE  a parameter (bools and triggers read true/false)
// PATH is an object path from a scene root, or "@Animator" for the first active animator.
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"

namespace qb {
namespace {

Animator* FindAnimator(ScriptContext& ctx, const std::string& path) {
    if (path == "@Animator")
        return ctx.engine.FindObjectOfType<Animator>();
    GameObject* go = ctx.engine.FindByPath(Unquote(path), true);
    return go ? go->GetComponent<Animator>() : nullptr;
}

bool AnimatorExpect(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() < 3)
        return ctx.Fail(
            "usage: expect animator PATH state|tag|next NAME [LAYER], or expect animator PATH "
            "param NAME OP VALUE");
    Animator* anim = FindAnimator(ctx, a[0]);
    if (!anim)
        return ctx.Fail("no animator at '" + a[0] + "'");
    const std::string& what = a[1];
    if (what == "param") {
        if (a.size() != 5)
            return ctx.Fail("usage: expect animator PATH param NAME OP VALUE");
        const AnimatorController* c = anim->runtimeAnimatorController();
        const int i = c ? c->FindParameter(a[2]) : -1;
        if (i < 0)
            return ctx.Fail("animator at '" + a[0] + "' has no parameter '" + a[2] + "'");
        std::string seen;
        switch (c->parameters[size_t(i)].type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            seen = anim->GetBool(a[2]) ? "true" : "false";
            break;
        case AnimatorParameterType::Float:
            seen = FormatFloat(anim->GetFloat(a[2]));
            break;
        case AnimatorParameterType::Int:
            seen = std::to_string(anim->GetInteger(a[2]));
            break;
        }
        return ctx.Check("animator parameter '" + a[2] + "'", seen, a[3], a[4]);
    }
    int layer = 0;
    if (a.size() == 4 && !ParseInt(a[3], layer))
        return ctx.Fail("the layer must be a whole number, not '" + a[3] + "'");
    if (a.size() > 4)
        return ctx.Fail("usage: expect animator PATH state|tag|next NAME [LAYER]");
    const std::string want = Unquote(a[2]);
    bool ok = false;
    if (what == "state")
        ok = anim->GetCurrentAnimatorStateInfo(layer).IsName(want);
    else if (what == "tag")
        ok = anim->GetCurrentAnimatorStateInfo(layer).IsTag(want);
    else if (what == "next")
        ok = want.empty() ? !anim->IsInTransition(layer)
                          : anim->GetNextAnimatorStateInfo(layer).IsName(want);
    else
        return ctx.Fail("unknown animator check '" + what + "' (state, tag, next, param)");
    return ok || ctx.Mismatch("animator at '" + a[0] + "' layer " + std::to_string(layer) + ": " +
                              what + " is not '" + want + "'");
}

} // namespace
} // namespace qb

QB_SCRIPT_EXPECT(animator, qb::AnimatorExpect);
