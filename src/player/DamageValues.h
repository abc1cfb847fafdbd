#pragma once
// DamageValues: the record of one bite hit, handed to the bitten animal by reference.
#include "engine/core/Math.h"

struct DamageValues {
    /// The dog's position minus the centre of the victim's collider bounds: points from the
    /// victim toward the dog. Not normalised.
    qb::Vec3 Direction{0};
    /// Damage to apply, before the victim's defence.
    float Amount = 0;

    DamageValues(qb::Vec3 dir, float amount) : Direction(dir), Amount(amount) {}
};
