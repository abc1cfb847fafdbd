#pragma once
// Pivots: a marker point on the dog's body (an empty child node) from which the ground
// alignment casts a ray downward. The node's name says which marker it is ("HIP", "CHEST").
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Pivots : public qb::Component {
public:
    /// Length of the ray cast from this marker, before scaling by the dog's size.
    float multiplier = 1;

    /// World position of the marker.
    qb::Vec3 GetPivot() const;
    /// World height of the marker.
    float Y() const { return GetPivot().y; }
};
