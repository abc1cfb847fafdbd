#pragma once
// Material: how a renderer's surface looks — colour, optional texture, lit or unlit.
//
// Renderers share materials (one per dog skin, one per wall colour) so the renderer can
// batch everything drawn with the same mesh and material. A renderer's `material()` makes
// a private copy on first use, for per-object changes such as a random colour.
//
// In content a material field is either a resource path, naming the JSON file
// <content>/resources/PATH.material, or an inline object; both take the same keys:
//   { "color": [1, 0.8, 0.6], "texture": "Textures/Grass", "lit": true, "glossiness": 0.2,
//     "castShadows": true, "waves": 0 }
// In scripts and the inspector a material reads as its path, or as "#rrggbbaa" if inline.
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace qb {

class Resources;

struct Material {
    std::string name;
    std::string path;     ///< resource path it was loaded from ("" if made in code or inline)
    Color color{};        ///< multiplied with the texture and vertex colours; alpha < 1 blends
    std::string texture;  ///< resource path of a PNG ("" = none)
    bool lit = true;      ///< false: colour as is, no light, shadow or fog of light
    float glossiness = 0; ///< 0 matte … 1 shiny, a soft highlight from the sun
    bool castShadows = true;
    /// 0 still … 1 choppy: the surface's light ripples with time and reflects the sky at
    /// grazing angles (water). Drawn by the lit path only.
    float waves = 0;

    /// Number that grows on every change made through the engine (inspector, copies).
    unsigned version = 0;
};

using MaterialRef = std::shared_ptr<Material>;

/// Reads the keys above from a JSON object into `m`; throws ContentError through `c`.
void ReadMaterialJson(Material& m, const Json& j, LoadContext& c);
/// Loads (and caches) the material file at resource `path`; nullptr with one logged error
/// if it is missing or malformed.
MaterialRef LoadMaterial(Resources& res, std::string_view path);
/// A shared, unnamed material of one colour (lit), for code that builds art.
MaterialRef MakeMaterial(Color color, bool lit = true, std::string name = "");

template <> struct FieldTraits<MaterialRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void FromJson(MaterialRef& v, const Json& j, LoadContext& c);
    static std::string ToString(const MaterialRef& v);
    static bool FromString(MaterialRef& v, std::string_view s, const PathResolver&);
};

} // namespace qb
