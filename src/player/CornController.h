#pragma once
// CornController: a small item the dog can carry in its mouth (a corn cob, a toy). The bite
// volume (PlayerAttackTrigger) picks it up and puts it down; while carried it has no
// collider and no gravity, and sits at the pose `mouseTran` gives it under the mouth point.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qb {
class Collider;
class Rigidbody;
class GameObject;
class Transform;
} // namespace qb

class CornController : public qb::Component {
public:
    qb::Ref<qb::Collider> coll;
    qb::Ref<qb::Rigidbody> rigid;
    /// Its local position and rotation are the item's pose in the mouth.
    qb::Ref<qb::GameObject> mouseTran;
    /// Where the item returns when put down (its own parent at scene start if not set).
    qb::Ref<qb::GameObject> parent;

    void Start() override;

    /// Takes the item into the mouth at `_parent`. With `_coll` false its collider goes off
    /// and its body stops falling (kinematic, no gravity).
    void SetMouseOn(qb::Transform* _parent, bool _coll);
    /// Puts the item back under `parent` (lifted to local height 0 if it sank below) and
    /// lets it fall.
    void SetMouseDown();
};
