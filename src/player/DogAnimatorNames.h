#pragma once
// The names the game uses on the dog's animator controller (content/resources/Animators/
// Dog.json), hashed by the compiler: a misspelt constant does not build, and no name is
// hashed or compared as text while the game runs. A test checks each one against the file.
#include "engine/core/NameId.h"

namespace DogAnimator {

// Parameters.
inline constexpr qb::NameId Move{"Move"};             ///< bool: the stick is held
inline constexpr qb::NameId Stand{"Stand"};           ///< bool: standing idle
inline constexpr qb::NameId MoveSpeed{"MoveSpeed"};   ///< float: stick forward amount
inline constexpr qb::NameId Horizontal{"Horizontal"}; ///< float: stick X
inline constexpr qb::NameId Vertical{"Vertical"};     ///< float: stick Y
inline constexpr qb::NameId IDInt{"IDInt"};           ///< int: which variant plays
inline constexpr qb::NameId Jump{"Jump"};             ///< trigger
inline constexpr qb::NameId Spring{"Spring"};         ///< trigger
inline constexpr qb::NameId Attack{"Attack"};         ///< trigger: bite
inline constexpr qb::NameId Horn{"Horn"};             ///< trigger: pick up or drop
inline constexpr qb::NameId Pick{"Pick"};             ///< bool: holding something
inline constexpr qb::NameId Eat{"Eat"};               ///< trigger
inline constexpr qb::NameId Sleep{"Sleep"};           ///< trigger
inline constexpr qb::NameId Happy{"Happy"};           ///< trigger
inline constexpr qb::NameId Swim{"Swim"};             ///< bool
inline constexpr qb::NameId Drive{"Drive"};           ///< bool: riding a vehicle
inline constexpr qb::NameId Death{"Death"};           ///< bool

// State tags.
inline constexpr qb::NameId IdleTag{"Idle"};
inline constexpr qb::NameId AttackTag{"Attack"};
inline constexpr qb::NameId AttackMeleeTag{"Attack Melee"};

} // namespace DogAnimator
