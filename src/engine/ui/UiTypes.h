#pragma once
// Small value types of the UI toolkit and their content-file forms.
#include "engine/core/FieldTraits.h"

#include <string>

namespace qb {

/// A picture by resource path ("OutDoor/Player3" → content/resources/OutDoor/Player3.png).
/// Empty = no picture (the element draws as a plain colour).
struct Sprite {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const Sprite&) const = default;
    /// The sprite at `path` if that picture exists in the content, else an empty sprite
    /// (with a warning in the log), as game code expects of a resource look-up.
    static Sprite Load(std::string_view path);
};

/// Where text or children sit inside a rectangle. Numbered row by row from the top left.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
/// Horizontal (0, 0.5, 1) and vertical-from-top (0, 0.5, 1) fractions of an anchor.
inline float AnchorX(TextAnchor a) {
    return float(int(a) % 3) * 0.5f;
}
inline float AnchorYFromTop(TextAnchor a) {
    return float(int(a) / 3) * 0.5f;
}

/// Inner margins of a layout group, in canvas units. Content: [left, right, top, bottom].
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

/// Sprites are written as their resource path (a string) or null.
template <> struct FieldTraits<Sprite> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(Sprite& v, const Json& j, LoadContext& c);
    static std::string ToString(const Sprite& v) { return v.path; }
    static bool FromString(Sprite& v, std::string_view s, const PathResolver&);
};

template <> struct FieldTraits<RectOffset> {
    static constexpr FieldKind kind = FieldKind::Vec4;
    static void FromJson(RectOffset& v, const Json& j, LoadContext& c);
    static std::string ToString(const RectOffset& v);
    static bool FromString(RectOffset& v, std::string_view s, const PathResolver&);
};

} // namespace qb
