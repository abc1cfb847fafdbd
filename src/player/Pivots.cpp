/*
 * Gives the marker's world position straight from its transform, unscaled by multiplier.
 */
#include "player/Pivots.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

qb::Vec3 Pivots::GetPivot() const {
    return transform().position();
}

QB_REFLECT(Pivots, qb::Component, QB_FIELD(multiplier));
