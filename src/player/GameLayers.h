#pragma once
// The game's named object layers (content/project.json), hashed by the compiler: code asks
// `qb::LayerMask::LayerId(object.layer()) == GameLayer::Water`, an integer compare, and a
// misspelt constant does not build. A test checks each one against project.json.
#include "engine/core/NameId.h"

namespace GameLayer {

inline constexpr qb::NameId Water{"Water"};
inline constexpr qb::NameId Player{"Player"};
inline constexpr qb::NameId Boat{"Boat"};
inline constexpr qb::NameId Enemy{"Enemy"};
inline constexpr qb::NameId Firehydrant{"Firehydrant"};
inline constexpr qb::NameId Reward{"Reward"};
inline constexpr qb::NameId Lamp{"Lamp"};
inline constexpr qb::NameId Obstacle{"Obstacle"};
inline constexpr qb::NameId FracturedObject{"FracturedObject"};
inline constexpr qb::NameId Car{"Car"};
inline constexpr qb::NameId Ground{"Ground"};

} // namespace GameLayer
