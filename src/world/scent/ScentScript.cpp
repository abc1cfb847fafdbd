// Scenario expectations of the scent trail (the first active ScentTrail):
//   expect trail points OP N              how many scent points the trail has
//   expect trail onmesh                   every point lies on the navigation mesh (±0.3 m)
//   expect trail start PATH OP METRES     distance from the trail's first point to an object
//   expect trail end PATH OP METRES       distance from its last point to an object
//   expect trail avoids PATH              no point and no stretch between two points passes
//                                         through the object's colliders (seen from above)
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "world/scent/ScentTrail.h"

#include <string>

namespace {

bool InsideFromAbove(const qb::Bounds& b, qb::Vec3 p) {
    return p.x > b.center.x - b.extents.x && p.x < b.center.x + b.extents.x &&
           p.z > b.center.z - b.extents.z && p.z < b.center.z + b.extents.z;
}

QB_SCRIPT_EXPECT(trail, [](qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    qb::ScriptArgReader r(ctx, a,
                          "expect trail points OP N | onmesh | start PATH OP METRES | end PATH "
                          "OP METRES | avoids PATH");
    ScentTrail* trail = ctx.engine.FindObjectOfType<ScentTrail>();
    if (!trail)
        return ctx.Fail("no active ScentTrail in the loaded scenes");
    const std::vector<qb::Vec3>& pts = trail->points();
    if (r.Accept("points")) {
        std::string op, want;
        if (!r.Op(op) || !r.Raw(want) || !r.End())
            return false;
        return ctx.Expect("trail points", std::to_string(pts.size()), op, want);
    }
    if (pts.empty())
        return ctx.Mismatch("the scent trail shows no points");
    if (r.Accept("onmesh")) {
        if (!r.End())
            return false;
        auto* nav = ctx.engine.GetSystem<qb::NavigationSystem>();
        if (!nav || !nav->world().HasMesh())
            return ctx.Fail("the scene has no navigation mesh");
        for (size_t i = 0; i < pts.size(); ++i) {
            qb::Vec3 on;
            if (!nav->world().SamplePosition(pts[i], 0.3f, on))
                return ctx.Mismatch("trail point " + std::to_string(i) + " is off the mesh");
        }
        return true;
    }
    const bool start = r.Accept("start");
    if (start || r.Accept("end")) {
        qb::GameObject* go;
        std::string op, want;
        if (!r.Object(go) || !r.Op(op) || !r.Raw(want) || !r.End())
            return false;
        const qb::Vec3 p = start ? pts.front() : pts.back();
        const float d = glm::length(go->transform().position() - p);
        return ctx.Expect(std::string("distance from the trail's ") + (start ? "start" : "end"),
                          std::to_string(d), op, want);
    }
    if (r.Accept("avoids")) {
        qb::GameObject* go;
        if (!r.Object(go) || !r.End())
            return false;
        std::vector<qb::Collider*> colliders = go->GetComponentsInChildren<qb::Collider>();
        if (colliders.empty())
            return ctx.Fail(go->name() + " has no collider");
        for (size_t i = 0; i < pts.size(); ++i) {
            const qb::Vec3 a = pts[i], b = i + 1 < pts.size() ? pts[i + 1] : pts[i];
            for (int k = 0; k <= 10; ++k) {
                const qb::Vec3 p = a + (b - a) * (float(k) / 10.0f);
                for (qb::Collider* c : colliders)
                    if (InsideFromAbove(c->bounds(), p))
                        return ctx.Mismatch("the trail passes through " + go->name() +
                                            " near point " + std::to_string(i));
            }
        }
        return true;
    }
    return r.Usage();
});

} // namespace
