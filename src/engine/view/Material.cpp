/*
 * Turns material descriptions into shared Material objects, from resource files, from inline JSON
 * or from short text. One key-by-key reader serves both files and inline objects, so they accept
 * the same keys. The path decides how a material is written back: one with a path is written as
 * that path, one without as its colour alone. File loading logs its errors and returns null, which
 * the field readers turn into their own failure.
 */
#include "engine/view/Material.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <fstream>

namespace qb {

// Overwrites only the keys present in `j`, so the others keep the values `m` came with; callers
// pass a fresh Material to get the defaults. An unknown key is an error, which catches
// misspellings.
void ReadMaterialJson(Material& m, const Json& j, LoadContext& c) {
    if (!j.is_object())
        c.Fail("expected a material object (color, texture, lit, glossiness)");
    const std::string base = c.where;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Extends the error location with the key, so a failure in `color` is reported at
        // ".../color". The base is put back after the loop for the caller's later messages.
        c.where = base + "/" + it.key();
        const Json& v = it.value();
        if (it.key() == "color")
            FieldTraits<Color>::FromJson(m.color, v, c);
        else if (it.key() == "texture")
            FieldTraits<std::string>::FromJson(m.texture, v, c);
        else if (it.key() == "lit")
            FieldTraits<bool>::FromJson(m.lit, v, c);
        else if (it.key() == "castShadows")
            FieldTraits<bool>::FromJson(m.castShadows, v, c);
        else if (it.key() == "glossiness")
            FieldTraits<float>::FromJson(m.glossiness, v, c);
        else if (it.key() == "waves")
            FieldTraits<float>::FromJson(m.waves, v, c);
        else if (it.key() == "name")
            FieldTraits<std::string>::FromJson(m.name, v, c);
        else
            c.Fail("unknown material key (expected color, texture, lit, castShadows, glossiness, "
                   "waves or name)");
    }
    c.where = base;
    if (!m.texture.empty() && !Resources::IsSafePath(m.texture)) {
        c.where = base + "/texture";
        c.Fail("a resource path inside the content folder");
    }
}

MaterialRef LoadMaterial(Resources& res, std::string_view path) {
    // The loader captures `path` by reference, so it must not be kept beyond this call.
    std::function<std::shared_ptr<Material>(const std::string&)> load =
        [&](const std::string& file) {
            std::ifstream in(file);
            // With exceptions switched off, the parser returns a discarded value for malformed or
            // empty input.
            Json j = Json::parse(in, nullptr, false);
            if (j.is_discarded()) {
                Log::Error(file + ": not valid JSON (expected a material object)");
                return std::shared_ptr<Material>();
            }
            auto m = std::make_shared<Material>();
            LoadContext c;
            c.file = file;
            // Content errors stop here and become a log entry and a null result, so a bad file
            // does not throw at the caller.
            try {
                ReadMaterialJson(*m, j, c);
            } catch (const ContentError& e) {
                Log::Error(file + ": at " + (e.where.empty() ? "/" : e.where) + ": " + e.what());
                return std::shared_ptr<Material>();
            }
            m->path = std::string(path);
            if (m->name.empty())
                m->name = m->path;
            return m;
        };
    auto m = res.LoadAsset<Material>(path, ".material", load);
    // A file that failed to parse or read has already logged its reason in the loader, so only a
    // missing file is reported here.
    if (!m && Resources::IsSafePath(path) && !res.FilePath(path, ".material"))
        Log::Error("Resources: no material at '" + std::string(path) + "'");
    return m;
}

MaterialRef MakeMaterial(Color color, bool lit, std::string name) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->lit = lit;
    m->name = std::move(name);
    return m;
}

void FieldTraits<MaterialRef>::FromJson(MaterialRef& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (j.is_string()) {
        const std::string path = j.get<std::string>();
        if (!Resources::IsSafePath(path))
            c.Fail("a material resource path inside the content folder");
        Engine* e = Engine::Current();
        // `v` is replaced before the check, so a failed load, or having no current engine, leaves
        // it null when the failure is raised.
        v = e ? LoadMaterial(e->resources(), path) : nullptr;
        if (!v)
            c.Fail("the material resource '" + path + "' (file resources/" + path + ".material)");
        return;
    }
    auto m = std::make_shared<Material>();
    ReadMaterialJson(*m, j, c);
    // Assigned only after the whole object has been read, so an error inside it leaves the old
    // material in place.
    v = std::move(m);
}

std::string FieldTraits<MaterialRef>::ToString(const MaterialRef& v) {
    if (!v)
        return "null";
    if (!v->path.empty())
        return v->path;
    return FieldTraits<Color>::ToString(v->color);
}

bool FieldTraits<MaterialRef>::FromString(MaterialRef& v, std::string_view s, const PathResolver&) {
    std::string text = Unquote(s);
    if (text.empty() || text == "null") {
        v.reset();
        return true;
    }
    Color col;
    // Colour is tried before path, so text that reads as a colour is not looked up as a resource.
    if (FieldTraits<Color>::FromText(col, text)) {
        // Editing the colour keeps the rest of the material (texture, lighting).
        auto m = v ? std::make_shared<Material>(*v) : std::make_shared<Material>();
        // The edit goes into a copy, so other holders of the same material keep their colour. The
        // path is cleared because the copy no longer matches its file; otherwise ToString would
        // write the path and lose the new colour.
        m->path.clear();
        m->color = col;
        m->version++;
        v = std::move(m);
        return true;
    }
    if (!Resources::IsSafePath(text))
        return false;
    Engine* e = Engine::Current();
    MaterialRef m = e ? LoadMaterial(e->resources(), text) : nullptr;
    if (!m)
        return false;
    // Reached only with a loaded material, so a path that is unusable or fails to load returns
    // false with the old one still set.
    v = std::move(m);
    return true;
}

} // namespace qb
