/*
 * Turns JSON text into parsed trees, and those trees into game objects in a scene. Parsing reports
 * trouble through ParsedContent::error, while building throws ContentError carrying the JSON
 * location last recorded. One Builder handles one file: it creates objects asleep, fills in their
 * keys and components, and runs deferred work once the objects exist. A nested template gets its
 * own Builder, whose objects are handed back to the outer one. The entry points then wake the
 * finished build through the engine or discard it whole.
 */
#include "engine/core/Content.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

#include <fstream>
#include <set>
#include <sstream>

namespace qb {

// ---- Parsing -------------------------------------------------------------------------------

static std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The result is never null. A caller must test `error` before using `json`, because a failed parse
// leaves `json` at its default value.
std::shared_ptr<ParsedContent> ParseContentText(const std::string& name, const std::string& text) {
    auto out = std::make_shared<ParsedContent>();
    out->file = name;
    try {
        // The last two arguments make the parser throw on bad input and accept comments in the
        // JSON.
        out->json = Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // The library puts its exception id in front of the message. Cutting up to "parse error"
        // drops the id, and a message without those words is kept whole.
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos)
            what = what.substr(p);
        out->error = name + ": not valid JSON at " + LineColumn(text, e.byte) + " (" + what + ")";
    }
    return out;
}

std::shared_ptr<ParsedContent> ParseContentFile(const std::string& file) {
    // Binary mode keeps line endings untranslated, so the parser's byte positions match the bytes
    // of the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        auto out = std::make_shared<ParsedContent>();
        out->file = file;
        out->error = file + ": cannot be read";
        return out;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseContentText(file, ss.str());
}

std::string ContentErrorText(const std::string& file, const ContentError& e) {
    return file + ": at " + (e.where.empty() ? "/" : e.where) + ": " + e.what();
}

// ---- Building -----------------------------------------------------------------------------------

namespace {

// "template" and "comment" are listed only so that ApplyObjectKeys accepts them. It has no branch
// for either: BuildObject has already used the template, and a comment has no effect.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name",  "tag",        "layer",    "active",   "position",  "rotation",
    "scale", "components", "children", "template", "overrides", "comment"};

// Builds the objects of one file and keeps what is needed to finish or undo the work. It doesn't
// clean up after an exception itself: whoever catches one must pass `built` to
// Engine::DiscardBuild.
struct Builder {
    Engine& engine;
    Scene& scene;
    LoadContext ctx;
    // Every object made so far, in creation order and including those of nested templates, so that
    // a failed build can be removed completely.
    std::vector<GameObject*> built;
    // Only objects without a parent in this file. Resolve starts its searches here, and
    // BuildSceneAsleep returns the list for waking.
    std::vector<GameObject*> roots;

    Builder(Engine& e, Scene& s, std::string file) : engine(e), scene(s) {
        ctx.file = std::move(file);
        // The lambda holds `this`, so a Builder must stay where it was constructed. A copied or
        // moved one would still resolve paths through the old object.
        ctx.resolve = [this](std::string_view path) { return Resolve(path); };
    }

    // Tries the path from a named root first, then below a lone root. With a single root Dog,
    // "Dog/HIP" is found through the root's name, while "HIP" matches no root and is searched for
    // under Dog. Only objects already in `roots` can be found.
    GameObject* Resolve(std::string_view path) {
        const auto [first, rest] = SplitRootPath(path);
        if (path.starts_with('/'))
            path.remove_prefix(1);
        for (GameObject* r : roots)
            if (r->name() == first) {
                // A root whose name fits but which lacks the rest of the path doesn't end the
                // search, since another root may share its name.
                Transform* t = rest.empty() ? &r->transform() : r->transform().Find(rest);
                if (t)
                    return &t->gameObject();
            }
        // Below the single root of a template.
        if (roots.size() == 1)
            if (Transform* t = roots[0]->transform().Find(path))
                return &t->gameObject();
        return nullptr;
    }

    // Records the location that the next ctx.Fail reports. It has to be called before each check,
    // and again after a nested call has moved it.
    void At(const std::string& where) { ctx.where = where; }

    Vec3 ReadVec3(const Json& j, const std::string& where) {
        At(where);
        Vec3 v;
        FieldTraits<Vec3>::FromJson(v, j, ctx);
        return v;
    }

    // Creates the component, attaches it, then reads its fields in the order the JSON yields them.
    // The object must still have its callbacks suppressed, or attaching would wake a component
    // whose fields are not yet set.
    void ReadComponent(GameObject& go, const Json& j, const std::string& where) {
        At(where);
        if (!j.is_object())
            ctx.Fail("expected a component object with a \"type\"");
        auto t = j.find("type");
        if (t == j.end() || !t->is_string())
            ctx.Fail("expected a \"type\" naming a component class");
        const std::string type = t->get<std::string>();
        const TypeInfo* info = nullptr;
        auto comp = TypeRegistry::Create(type, &info);
        if (!comp) {
            At(where + "/type");
            ctx.Fail("unknown component type '" + type + "'");
        }
        // The check comes before AddComponent, otherwise the lookup would find the new component
        // itself.
        if (info->onePerObject && go.GetComponentByName(info->name)) {
            At(where + "/type");
            ctx.Fail("'" + type +
                     "' allows one per object and this object already has one (remove the "
                     "second, or put it on a child object)");
        }
        // Attached before the fields are read, so a field reader works on a component that already
        // belongs to its object. If a field then fails, the component goes away with the object.
        go.AddComponent(comp, info, info->callbackFlags);
        for (auto& [key, value] : j.items()) {
            if (key == "type" || key == "comment")
                continue;
            At(where + "/" + key);
            if (key == "enabled") {
                if (!value.is_boolean())
                    ctx.Fail("expected true or false");
                comp->SetEnabled(value.get<bool>());
                continue;
            }
            // An unknown key is an error instead of being skipped, so a misspelt field name can't
            // silently leave a default in place.
            const FieldInfo* f = info->FindField(key);
            if (!f)
                ctx.Fail("component '" + type + "' has no field '" + key + "'");
            f->fromJson(*comp, value, ctx);
        }
    }

    // Applies one object's keys to `go`. For a template instance the object already has the
    // template's values, so name, tag or position replace them, while "components" and "children"
    // add to what the template built.
    void ApplyObjectKeys(GameObject& go, const Json& j, const std::string& where,
                         bool isTemplateInstance) {
        for (auto& [key, value] : j.items()) {
            const std::string w = where + "/" + key;
            At(w);
            if (!kObjectKeys.contains(key))
                ctx.Fail("unknown key '" + key +
                         "' (an object has name, tag, layer, active, position, rotation, scale, "
                         "components, "
                         "children, template, overrides)");
            if (key == "name") {
                if (!value.is_string())
                    ctx.Fail("expected a string");
                go.SetName(value.get<std::string>());
            } else if (key == "tag") {
                if (!value.is_string())
                    ctx.Fail("expected a string");
                if (!engine.layers().HasTag(value.get<std::string>()))
                    ctx.Fail("unknown tag '" + value.get<std::string>() +
                             "' (add it to project.json)");
                go.SetTag(value.get<std::string>());
            } else if (key == "layer") {
                // Stays -1 when the value is neither a string nor an integer, so `true` or 3.5
                // fails the same range check as a number such as 32.
                int layer = -1;
                if (value.is_string())
                    layer = engine.layers().NameToLayer(value.get<std::string>());
                else if (value.is_number_integer())
                    layer = value.get<int>();
                if (layer < 0 || layer > 31)
                    ctx.Fail("expected a layer name from project.json or a number 0..31");
                go.SetLayer(layer);
            } else if (key == "active") {
                if (!value.is_boolean())
                    ctx.Fail("expected true or false");
                go.SetActive(value.get<bool>());
            } else if (key == "position") {
                go.transform().SetLocalPosition(ReadVec3(value, w));
            } else if (key == "rotation") {
                go.transform().SetLocalEulerAngles(ReadVec3(value, w));
            } else if (key == "scale") {
                go.transform().SetLocalScale(ReadVec3(value, w));
            } else if (key == "components") {
                if (!value.is_array())
                    ctx.Fail("expected an array of components");
                for (size_t i = 0; i < value.size(); ++i)
                    ReadComponent(go, value[i], w + "/" + std::to_string(i));
            } else if (key == "children") {
                if (!value.is_array())
                    ctx.Fail("expected an array of objects");
                // Recursion extends the location at each level, so the third child of the first
                // object is reported as /objects/0/children/2.
                for (size_t i = 0; i < value.size(); ++i)
                    BuildObject(value[i], &go.transform(), w + "/" + std::to_string(i));
            } else if (key == "overrides") {
                if (!isTemplateInstance)
                    ctx.Fail("\"overrides\" applies only to an object made from a \"template\"");
                ApplyOverrides(go, value, w);
            }
        }
    }

    // Walks three levels: object path, component type, field. With "HIP", "Pivots" and "height" it
    // finds HIP below the instance's root, takes its Pivots component and sets height there. It
    // can only change what exists; adding components is left to the "components" key.
    void ApplyOverrides(GameObject& root, const Json& j, const std::string& where) {
        if (!j.is_object())
            ctx.Fail("expected an object of paths");
        for (auto& [path, comps] : j.items()) {
            const std::string w = where + "/" + path;
            At(w);
            // An empty path stands for the template's root itself.
            Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
            if (!t)
                ctx.Fail("the template has no object at '" + path + "'");
            if (!comps.is_object())
                ctx.Fail("expected an object of component types");
            for (auto& [type, fields] : comps.items()) {
                At(w + "/" + type);
                Component* c = t->gameObject().GetComponentByName(type);
                if (!c)
                    ctx.Fail("object '" + path + "' has no component '" + type + "'");
                if (!fields.is_object())
                    ctx.Fail("expected an object of field values");
                for (auto& [name, value] : fields.items()) {
                    At(w + "/" + type + "/" + name);
                    if (name == "enabled" && value.is_boolean()) {
                        c->SetEnabled(value.get<bool>());
                        continue;
                    }
                    const FieldInfo* f = c->type()->FindField(name);
                    if (!f)
                        ctx.Fail("component '" + type + "' has no field '" + name + "'");
                    f->fromJson(*c, value, ctx);
                }
            }
        }
    }

    // Makes an empty object or a template instance, then applies the keys in `j` on top. Children
    // are built through ApplyObjectKeys, so a whole subtree exists when this returns, though its
    // deferred work may still be waiting.
    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& where) {
        At(where);
        if (!j.is_object())
            ctx.Fail("expected an object");
        GameObject* go = nullptr;
        bool fromTemplate = false;
        if (auto t = j.find("template"); t != j.end()) {
            At(where + "/template");
            if (!t->is_string())
                ctx.Fail("expected a resource path");
            const std::string path = t->get<std::string>();
            if (!Resources::IsSafePath(path))
                ctx.Fail("'" + path + "' is not a valid resource path");
            auto tmpl = engine.resources().LoadTemplate(path);
            if (!tmpl)
                ctx.Fail("template '" + path + "' is missing or malformed");
            go = BuildNested(*tmpl, path, parent);
            fromTemplate = true;
        } else {
            go = engine.CreateObjectForBuild("GameObject", scene, parent);
            // Recorded before any key is read, so an object whose keys turn out to be bad is still
            // discarded.
            built.push_back(go);
            if (!parent)
                roots.push_back(go);
        }
        ApplyObjectKeys(*go, j, where, fromTemplate);
        return go;
    }

    // A template inside this file: built with its own reference context.
    GameObject* BuildNested(const Json& tmpl, const std::string& path, Transform* parent) {
        auto file = engine.resources().FilePath(path, ".json").value_or(path);
        // A separate Builder gives the template its own `roots`, so its paths can't match objects
        // of the enclosing file.
        Builder inner(engine, scene, file);
        try {
            inner.BuildTemplateRoot(tmpl, parent);
        } catch (ContentError& e) {
            // The inner list dies with `inner`, so its objects are handed over before the rethrow.
            // Without this the outer DiscardBuild would miss them.
            built.insert(built.end(), inner.built.begin(), inner.built.end());
            // The new error carries the outer location of the template reference, and its text
            // holds the inner file and location. Each nesting level adds one such prefix.
            throw ContentError(ctx.where, "in template '" + path + "': " + file + ": at " +
                                              e.where + ": " + e.what());
        }
        built.insert(built.end(), inner.built.begin(), inner.built.end());
        GameObject* root = inner.roots.empty() ? nullptr : inner.roots[0];
        // With a parent the instance is an inner node of this file, not one of its roots.
        if (root && !parent)
            roots.push_back(root);
        return root;
    }

    GameObject* BuildTemplateRoot(const Json& tmpl, Transform* parent) {
        At("");
        if (!tmpl.is_object() || !tmpl.contains("object"))
            ctx.Fail("expected a template with one \"object\"");
        // Built as a root of this context so its own paths resolve, then attached.
        GameObject* go = BuildObject(tmpl["object"], nullptr, "/object");
        // Runs while `roots` still describes this template alone and before the object joins a
        // parent.
        RunDeferred();
        if (parent)
            go->transform().SetParent(parent, false);
        return go;
    }

    // The list is moved out first, so a function that defers more work can't invalidate the loop.
    void RunDeferred() {
        auto d = std::move(ctx.deferred);
        ctx.deferred.clear();
        for (auto& fn : d)
            fn();
    }
};

} // namespace

// The caller's `built` and `roots` are written only on success. On failure they keep their old
// contents, and the objects made so far are discarded without having been woken.
bool BuildSceneAsleep(Engine& engine, Scene& scene, const ParsedContent& content,
                      std::vector<GameObject*>& built, std::vector<GameObject*>& roots) {
    if (!content.error.empty()) {
        Log::Error(content.error);
        return false;
    }
    Builder b(engine, scene, content.file);
    try {
        b.At("");
        if (!content.json.is_object())
            b.ctx.Fail("expected a scene object with \"objects\"");
        auto objs = content.json.find("objects");
        b.At("/objects");
        if (objs == content.json.end() || !objs->is_array())
            b.ctx.Fail("expected an array \"objects\"");
        for (size_t i = 0; i < objs->size(); ++i)
            b.BuildObject((*objs)[i], nullptr, "/objects/" + std::to_string(i));
        // Waits until the last object is built, so something in the first object can refer to one
        // listed later.
        b.RunDeferred();
    } catch (const ContentError& e) {
        Log::Error(ContentErrorText(content.file, e));
        engine.DiscardBuild(b.built);
        return false;
    }
    built = std::move(b.built);
    roots = std::move(b.roots);
    return true;
}

bool BuildScene(Engine& engine, Scene& scene, const ParsedContent& content,
                const std::function<void()>& beforeWake) {
    std::vector<GameObject*> built, roots;
    if (!BuildSceneAsleep(engine, scene, content, built, roots))
        return false;
    // Not reached after a failed build, so a scene switch that unloads old scenes here keeps them
    // when the new file is bad.
    if (beforeWake)
        beforeWake();
    engine.FinishBuild(built, roots);
    return true;
}

GameObject* BuildTemplate(Engine& engine, const Json& object, const std::string& file, Scene& scene,
                          Transform* parent, const TemplatePose* pose) {
    Builder b(engine, scene, file);
    GameObject* root = nullptr;
    try {
        // Built without the parent even when there is one, because attaching is done below, after
        // the error handling.
        root = b.BuildTemplateRoot(object, nullptr);
    } catch (const ContentError& e) {
        Log::Error(ContentErrorText(file, e));
        engine.DiscardBuild(b.built);
        return nullptr;
    }
    if (parent) {
        // Attach while still suppressed, so callbacks see the final hierarchy.
        root->transform().SetParent(parent, false);
    }
    // Set after attaching, because the pose is in world space and the parent's transform affects
    // the result.
    if (pose)
        root->transform().SetPositionAndRotation(pose->position, pose->rotation);
    engine.FinishBuild(b.built, {root});
    return root;
}

// ---- Project settings ------------------------------------------------------------------------

void LoadProjectSettings(Engine& engine) {
    // Each file is handled on its own: if one can't be read or parsed, its settings stay as they
    // were and the other is still tried.
    const std::string root = engine.resources().contentRoot();
    auto project = ParseContentFile(root + "/project.json");
    if (project->error.empty()) {
        const Json& j = project->json;
        try {
            // Keys are layer numbers written as strings, so "8": "Water" names layer 8. A key that
            // isn't a number makes std::stoi throw, which skips the remaining settings but keeps
            // those already applied.
            if (auto l = j.find("layers"); l != j.end())
                for (auto& [num, name] : l->items())
                    engine.layers().SetName(std::stoi(num), name.get<std::string>());
            if (auto t = j.find("tags"); t != j.end())
                for (auto& tag : *t)
                    engine.layers().AddTag(tag.get<std::string>());
            // Must follow the "layers" step, since pairs are given by name and looked up among the
            // names just set.
            if (auto m = j.find("ignoreCollisions"); m != j.end())
                for (auto& pair : *m) {
                    int a = engine.layers().NameToLayer(pair.at(0).get<std::string>());
                    int b = engine.layers().NameToLayer(pair.at(1).get<std::string>());
                    if (a < 0 || b < 0)
                        throw std::runtime_error("ignoreCollisions names an unknown layer");
                    engine.layers().SetCollides(a, b, false);
                }
            if (auto f = j.find("fixedDeltaTime"); f != j.end())
                engine.time().fixedDeltaTime = f->get<float>();
        } catch (const std::exception& e) {
            Log::Error(project->file + ": " + e.what());
        }
    }
    auto build = ParseContentFile(root + "/build.json");
    if (build->error.empty()) {
        try {
            // A missing "scenes" key or an entry that isn't a string throws before SetBuildList is
            // called, so the old list stays.
            engine.scenes().SetBuildList(build->json.at("scenes").get<std::vector<std::string>>());
        } catch (const std::exception& e) {
            Log::Error(build->file + ": expected {\"scenes\": [names]}: " + e.what());
        }
    }
}

} // namespace qb
