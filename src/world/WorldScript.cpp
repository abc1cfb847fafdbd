// Scenario commands of the world:
//   place PATH (x, y, z)                  moves an object (a dog, a camera) to a world point
//   face PATH (x, y, z)                   turns an object to look at a world point
//   expect count TYPE OP N                live components of a registered type in the loaded
//                                         scenes (active objects only; "TYPE*" counts inactive too)
//   expect distance PATH PATH OP METRES   straight-line distance between two objects
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/core/ScriptTargets.h"
#include "engine/physics/Rigidbody.h"

#include <string>

namespace {

QB_SCRIPT_COMMAND(place, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    qb::ScriptArgReader r(ctx, a, "place PATH (x, y, z)");
    qb::GameObject* go;
    qb::Vec3 p;
    if (!r.Object(go) || !r.Point(p) || !r.End())
        return false;
    go->transform().SetPosition(p);
    if (auto* body = go->GetComponent<qb::Rigidbody>())
        body->SetVelocity(qb::Vec3(0));
    return true;
});

QB_SCRIPT_COMMAND(face, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    qb::ScriptArgReader r(ctx, a, "face PATH (x, y, z)");
    qb::GameObject* go;
    qb::Vec3 p;
    if (!r.Object(go) || !r.Point(p) || !r.End())
        return false;
    go->transform().LookAt(p);
    return true;
});

QB_SCRIPT_EXPECT(count, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 3)
        return ctx.Fail("usage: expect count TYPE OP N");
    std::string type = a[0];
    const bool inactiveToo = !type.empty() && type.back() == '*';
    if (inactiveToo)
        type.pop_back();
    if (!qb::TypeRegistry::Find(type))
        return ctx.Fail("no component type '" + type + "'");
    int n = 0;
    ctx.engine.ForEachObject([&](qb::GameObject& go) {
        if (go.IsDestroyed() || (!inactiveToo && !go.activeInHierarchy()))
            return;
        for (auto& c : go.components())
            if (!c->IsDestroyed() && c->type() && c->type()->IsA(qb::TypeRegistry::Find(type)))
                ++n;
    });
    return ctx.Expect("count of " + a[0], std::to_string(n), a[1], a[2]);
});

QB_SCRIPT_EXPECT(distance, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    qb::ScriptArgReader r(ctx, a, "expect distance PATH PATH OP METRES");
    qb::GameObject *x, *y;
    std::string op, want;
    if (!r.Object(x) || !r.Object(y) || !r.Op(op) || !r.Raw(want) || !r.End())
        return false;
    const float d = glm::distance(x->transform().position(), y->transform().position());
    return ctx.Expect("distance " + a[0] + " " + a[1], qb::FormatFloat(d), op, want);
});

} // namespace
