#pragma once
// The names the world's props and animals use on their animator controllers (content/
// resources/Animators/*.json), hashed by the compiler: a misspelt constant does not build
// and nothing is hashed or compared as text per frame. A test checks them against the files.
#include "engine/core/NameId.h"

/// Animators/WildAnimal: the wolves and other animals that fight the dog.
namespace WildAnimalAnimator {
inline constexpr qb::NameId Run{"Run"};         ///< bool: chasing or fleeing
inline constexpr qb::NameId Attack{"Attack"};   ///< trigger: a bite
inline constexpr qb::NameId Damaged{"Damaged"}; ///< trigger: took a hit
inline constexpr qb::NameId Death{"Death"};     ///< trigger
inline constexpr qb::NameId AttackTag{"Attack"};
inline constexpr qb::NameId DamagedTag{"Damaged"};
} // namespace WildAnimalAnimator

/// Animators/Pigeon: the flocks.
namespace PigeonAnimator {
inline constexpr qb::NameId Fly{"Fly"}; ///< bool
} // namespace PigeonAnimator

/// Animators/Mailbox: the quest mailbox.
namespace MailboxAnimator {
inline constexpr qb::NameId Open{"Open"};      ///< trigger: the lid opens
inline constexpr qb::NameId OpenState{"Open"}; ///< the state that holds the lid open
} // namespace MailboxAnimator

/// Animators a scene gives the attractions (a ride's "AniSet", a theme door's button).
namespace SpotAnimator {
inline constexpr qb::NameId Play{"Play"};   ///< trigger: the ride starts
inline constexpr qb::NameId Press{"Press"}; ///< trigger: the button goes down
} // namespace SpotAnimator
