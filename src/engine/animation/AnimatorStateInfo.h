#pragma once
// AnimatorStateInfo: what an Animator tells game code about a playing state.
#include "engine/animation/AnimatorController.h"

#include <string_view>

namespace qb {

/// A snapshot of one state on one layer; a plain value, valid as long as you keep it.
/// The "no state" info (next state outside a transition, an animator without controller)
/// has every hash 0 and length 0.
struct AnimatorStateInfo {
    int fullPathHash = 0;  ///< hash of "Layer.Machine.State"
    int shortNameHash = 0; ///< hash of "State"
    int tagHash = 0;       ///< hash of the state's tag (0 when untagged)
    /// Time in the state as a fraction of its length: 0 on entry, 1 after one pass, 2.5 in
    /// the middle of the third pass of a looping state. Keeps growing on a non-looping state.
    float normalizedTime = 0;
    float length = 0;          ///< seconds of one pass at speed 1
    float speed = 0;           ///< the state's own speed
    float speedMultiplier = 1; ///< the animator's playback speed
    bool loop = false;

    /// True if `name` is the state's short name or full path.
    bool IsName(std::string_view name) const {
        const int h = AnimatorStringToHash(name);
        return h != 0 && (h == shortNameHash || h == fullPathHash);
    }
    bool IsTag(std::string_view tag) const { return AnimatorStringToHash(tag) == tagHash; }
    /// The same tests with a name hashed once (a constant, or a name read from content).
    bool IsName(NameId name) const {
        return name.hash() != 0 && (name.hash() == shortNameHash || name.hash() == fullPathHash);
    }
    bool IsTag(NameId tag) const { return tag.hash() == tagHash; }
    /// Same as fullPathHash.
    int nameHash() const { return fullPathHash; }
    bool valid() const { return fullPathHash != 0; }
};

} // namespace qb
