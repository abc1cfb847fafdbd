/*
 * Reads and writes sprite paths and margins as JSON and as text. The JSON readers report bad input
 * through the load context, while the text readers return false and leave the value as it was.
 * Only the direct look-up checks that a picture exists; the readers check just the form of the
 * path.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Resources.h"

namespace qb {

Sprite Sprite::Load(std::string_view path) {
    Engine* e = Engine::Current();
    if (!e || !Resources::IsSafePath(path) || !e->resources().FilePath(path, ".png")) {
        Log::Warning("Sprite: no picture at '" + std::string(path) + "'");
        return {};
    }
    return Sprite{std::string(path)};
}

void FieldTraits<Sprite>::FromJson(Sprite& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string())
        c.Fail("expected a sprite's resource path (a string) or null");
    const std::string p = j.get<std::string>();
    // An empty string skips the path check and gives the empty sprite, as null does.
    if (!p.empty() && !Resources::IsSafePath(p))
        c.Fail("'" + p + "' is not a valid resource path");
    v.path = p;
}

bool FieldTraits<Sprite>::FromString(Sprite& v, std::string_view s, const PathResolver&) {
    std::string p = Unquote(s);
    if (p == "null")
        p.clear();
    if (!p.empty() && !Resources::IsSafePath(p))
        return false;
    v.path = p;
    return true;
}

void FieldTraits<RectOffset>::FromJson(RectOffset& v, const Json& j, LoadContext& c) {
    Vec4 f;
    VecTraits<4, Vec4>::FromJson(f, j, c);
    // The four numbers run left, right, top, bottom, so [1, 2, 3, 4] gives horizontal() 3 and
    // vertical() 7. ToString must keep the same order.
    v = {f.x, f.y, f.z, f.w};
}

std::string FieldTraits<RectOffset>::ToString(const RectOffset& v) {
    return VecTraits<4, Vec4>::ToString(Vec4(v.left, v.right, v.top, v.bottom));
}

bool FieldTraits<RectOffset>::FromString(RectOffset& v, std::string_view s, const PathResolver& r) {
    Vec4 f;
    if (!VecTraits<4, Vec4>::FromString(f, s, r))
        return false;
    v = {f.x, f.y, f.z, f.w};
    return true;
}

} // namespace qb
