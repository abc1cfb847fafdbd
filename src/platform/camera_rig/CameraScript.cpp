// Scenario expectations on the camera that a rig moves (the main camera of the first active
// StateDrivenCamera, else the object tagged "MainCamera"):
//   expect camera inside true|false     its position lies inside a static solid collider
//   expect camera distance OP METRES    from the rig's follow target (its position)
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "platform/camera_rig/StateDrivenCamera.h"

namespace {

bool CameraExpect(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    qb::Engine& e = ctx.engine;
    qb::StateDrivenCamera* rig = e.FindObjectOfType<qb::StateDrivenCamera>();
    qb::GameObject* cam = rig && rig->mainCamera ? rig->mainCamera.Get() : nullptr;
    if (!cam)
        cam = e.FindWithTag("MainCamera");
    if (!cam)
        return ctx.Fail("no camera in the scene");
    const qb::Vec3 p = cam->transform().position();
    if (a.size() == 2 && a[0] == "inside") {
        bool inside = false;
        for (qb::Collider* c : qb::Physics::OverlapSphere(p, 0.02f, qb::Physics::kAllLayers,
                                                          qb::QueryTriggerInteraction::Ignore))
            if (!c->attachedRigidbody())
                inside = true;
        return ctx.Check("camera inside", inside ? "true" : "false", "==", a[1]);
    }
    if (a.size() == 3 && a[0] == "distance") {
        qb::GameObject* target = rig ? rig->Follow.Get() : nullptr;
        if (!target)
            return ctx.Fail("the camera rig follows nothing");
        const float d = glm::distance(p, target->transform().position());
        return ctx.Check("camera distance", qb::FormatFloat(d), a[1], a[2]);
    }
    return ctx.Fail("usage: expect camera inside true|false | expect camera distance OP METRES");
}

} // namespace

QB_SCRIPT_EXPECT(camera, CameraExpect);
