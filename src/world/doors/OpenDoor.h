#pragma once
// Doors the player taps: OpenDoor and OpenDoor_inverse (the same door whose leaf opens the
// other way). A tap or click on the door's collider toggles `open`; every frame the leaf's
// Euler angles glide towards the open or the closed angles (the triples interpolated as
// plain vectors, factor frame time × smooth).
//
// The engine has no taps on 3D colliders of its own, so each door tests the screen's new
// touches itself: a touch that begins on no UI and whose ray from the main camera first
// hits a collider of this object (or its children) is a tap on the door. OnMouseDown is
// the same as a tap, for scripts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

/// Vector slerp of two Euler triples: direction by angle, length linearly, t in 0..1.
qb::Vec3 SlerpVector(qb::Vec3 a, qb::Vec3 b, float t);
/// True when a touch began this frame on `target` (its colliders), off the UI.
bool TappedThisFrame(qb::GameObject& target);

class OpenDoor : public qb::Component {
public:
    float smooth = 15;
    float DoorOpenAngle = 90;
    bool open = false;
    qb::Vec3 defaultRot{0};
    qb::Vec3 openRot{0};
    qb::Ref<qb::GameObject> door;
    bool autoOpen = true;
    std::vector<std::string> tagsToOpen = {"Player"};

    void Start() override;
    void Update() override;
    void OnMouseDown();
};

class OpenDoor_inverse : public qb::Component {
public:
    float smooth = 15;
    float DoorOpenAngle = -90;
    bool open = false;
    qb::Vec3 defaultRot{0};
    qb::Vec3 openRot{0};
    qb::Ref<qb::GameObject> door;

    void Start() override;
    void Update() override;
    void OnMouseDown();
};
