// Scenario expectation on effects:
//   expect particles PATH OP N   living particles of the particle systems on the object and
//                                its children (a splash, sparks, a trail), compared with N
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"
#include "engine/view/ParticleSystem.h"

#include <string>

namespace qb {
namespace {

bool ExpectParticles(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect particles PATH OP N");
    GameObject* go;
    std::string op;
    int want = 0;
    if (!r.Object(go) || !r.Op(op) || !r.Int(want) || !r.End())
        return false;
    const auto systems = go->GetComponentsInChildren<ParticleSystem>(true);
    if (systems.empty())
        return ctx.Fail("'" + a[0] + "' has no particle system");
    int alive = 0;
    for (const ParticleSystem* ps : systems)
        alive += ps->particleCount();
    return ctx.Check("particles of " + a[0], std::to_string(alive), op, std::to_string(want));
}

} // namespace

QB_SCRIPT_EXPECT(particles, ExpectParticles);

} // namespace qb
