#pragma once
// AnimationClip: keyframed transform curves of an object and its children, for the
// single-clip Animation component (rides, doors, props).
//
// Content file content/resources/PATH.json (for example "Clips/FerrisWheel"):
//
//   { "length": 8.0,            // seconds (> 0); default: the last key's time
//     "loop": true,             // default false
//     "curves": [ { "path": "Wheel",            // child path from the animated object; "" = itself
//                   "property": "rotation",     // "position", "rotation" (Euler degrees), "scale"
//                   "keys": [ [0, [0, 0, 0]], [8, [0, 0, 360]] ] } ] }   // [time s, value], times
//                   rising
//
// Values between keys are interpolated linearly, component by component (so a rotation
// from 0 to 360 degrees turns once); before the first key the first value holds, after the
// last the last. Local position, rotation and scale of the named child are set.
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class Transform;

enum class ClipProperty { Position, Rotation, Scale };

struct ClipKey {
    float time = 0;
    Vec3 value{0};
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    std::vector<ClipKey> keys; ///< times strictly rising; at least one key
    /// Value at `time` seconds.
    Vec3 Evaluate(float time) const;
};

class AnimationClip {
public:
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<ClipCurve> curves;

    /// Reads a clip; throws ContentError (JSON pointer + what was expected).
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, std::string name);
    /// Reads from text; nullptr and one message in `error` on failure.
    static std::shared_ptr<AnimationClip> Parse(const std::string& text, const std::string& name,
                                                std::string& error);
    /// Loads (once per engine) the clip at resource path `path`; logs one error per bad path.
    static std::shared_ptr<AnimationClip> Load(std::string_view path);

    /// Poses `root` and its children as at `time` seconds (clamped to 0..length).
    void SampleAt(Transform& root, float time) const;
};

} // namespace qb
