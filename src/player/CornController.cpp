/*
 * SetMouseOn and SetMouseDown move one item between a carrier and its home object, switching its
 * physics to match. Start settles the home first, since SetMouseDown relies on it.
 */
#include "player/CornController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void CornController::Start() {
    // A parent already set is kept. An item without any parent leaves it empty, and SetMouseDown
    // then passes a null parent.
    if (!parent) {
        if (qb::Transform* p = transform().parent())
            parent = &p->gameObject();
    }
}

void CornController::SetMouseOn(qb::Transform* _parent, bool _coll) {
    if (!_coll) {
        if (qb::Collider* c = coll.Get())
            c->SetEnabled(false);
        if (qb::Rigidbody* r = rigid.Get()) {
            r->SetUseGravity(false);
            r->SetIsKinematic(true);
        }
    }
    transform().SetParent(_parent, true);
    // The pose is local, so it is written after the parent change.
    if (qb::GameObject* pose = mouseTran.Get()) {
        transform().SetLocalPosition(pose->transform().localPosition());
        transform().SetLocalRotation(pose->transform().localRotation());
    }
}

void CornController::SetMouseDown() {
    if (qb::Collider* c = coll.Get())
        c->SetEnabled(true);
    qb::GameObject* home = parent.Get();
    transform().SetParent(home ? &home->transform() : nullptr, true);
    qb::Vec3 local = transform().localPosition();
    // A local height of -0.2 becomes 0, while 0.5 stays. This happens before gravity returns.
    if (local.y < 0) {
        local.y = 0;
        transform().SetLocalPosition(local);
    }
    if (qb::Rigidbody* r = rigid.Get()) {
        r->SetUseGravity(true);
        r->SetIsKinematic(false);
    }
}

QB_REFLECT(CornController, qb::Component,
           QB_FIELD(coll) QB_FIELD(rigid) QB_FIELD(mouseTran) QB_FIELD(parent) QB_OP(SetMouseDown));
