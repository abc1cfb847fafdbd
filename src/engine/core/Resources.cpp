/*
 * Turns resource paths into files under the content root and builds objects from the JSON
 * templates found there. A path has to pass IsSafePath before it is used to reach a file. Both
 * Instantiate overloads take their parsed JSON from LoadTemplate, which caches successes, and pass
 * it to BuildTemplate with the target scene.
 */
#include "engine/core/Resources.h"

#include "engine/core/Content.h"
#include "engine/core/Engine.h"

#include <cstdlib>
#include <filesystem>

#ifndef QB_DEFAULT_CONTENT
#define QB_DEFAULT_CONTENT "content"
#endif

namespace qb {

namespace fs = std::filesystem;

// An explicit root wins, then a non-empty QB_CONTENT_DIR, then the compiled-in default.
static std::string ChooseRoot(std::string root) {
    if (!root.empty())
        return root;
    if (const char* env = std::getenv("QB_CONTENT_DIR"); env && *env)
        return env;
    return QB_DEFAULT_CONTENT;
}

Resources::Resources(Engine& engine, std::string contentRoot)
    : engine_(engine), root_(ChooseRoot(std::move(contentRoot))) {}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/' || path.back() == '/')
        return false;
    for (char ch : path)
        if (ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            return false;
    size_t start = 0;
    // Tests the text between slashes one segment at a time. For "a//b" the second pass starts at
    // index 2 and finds the next slash there too, so the segment is empty and the path is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> Resources::FilePath(std::string_view path, std::string_view ext) const {
    if (!IsSafePath(path)) {
        Log::Error("Resources: refused the path '" + std::string(path) +
                   "' (it must stay inside the content folder)");
        return std::nullopt;
    }
    std::string file = root_ + "/resources/" + std::string(path) + std::string(ext);
    // With an error_code, a file system error counts as "not a regular file" instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

bool Resources::Exists(std::string_view path) const {
    if (!IsSafePath(path))
        return false;
    std::error_code ec;
    const std::string base = root_ + "/resources/" + std::string(path);
    for (const char* ext : {".json", ".png", ".wav"})
        if (fs::is_regular_file(base + ext, ec))
            return true;
    return false;
}

std::shared_ptr<const Json> Resources::LoadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end())
        return it->second;
    auto file = FilePath(path, ".json");
    if (!file) {
        // FilePath has already logged an unsafe path, so only a missing file is reported here and
        // each failure gives one error.
        if (IsSafePath(path))
            Log::Error("Resources: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    auto parsed = ParseContentFile(*file);
    if (!parsed->error.empty()) {
        // Failures are not cached: the next call for this path reads the file and logs again.
        Log::Error(parsed->error);
        return nullptr;
    }
    auto j = std::make_shared<const Json>(std::move(parsed->json));
    templates_.emplace(std::string(path), j);
    return j;
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    auto tmpl = LoadTemplate(path);
    if (!tmpl)
        return nullptr;
    // A parent decides the scene. Without one the object goes to the active scene, which must
    // exist because it is dereferenced below.
    Scene* scene = parent ? parent->gameObject().scene() : engine_.scenes().activeScene();
    return BuildTemplate(engine_, *tmpl, root_ + "/resources/" + std::string(path) + ".json",
                         *scene, parent);
}

GameObject* Resources::Instantiate(std::string_view path, Vec3 position, Quat rotation,
                                   Transform* parent) {
    auto tmpl = LoadTemplate(path);
    if (!tmpl)
        return nullptr;
    Scene* scene = parent ? parent->gameObject().scene() : engine_.scenes().activeScene();
    // The pose travels with the build call, and only needs to live until that call returns.
    const TemplatePose pose{position, rotation};
    return BuildTemplate(engine_, *tmpl, root_ + "/resources/" + std::string(path) + ".json",
                         *scene, parent, &pose);
}

GameObject* Res::Instantiate(std::string_view path, Transform* parent) {
    // Needs a current engine, since the pointer is used unchecked.
    return Engine::Current()->resources().Instantiate(path, parent);
}

void Resources::LogLoadFailure(std::string_view who, const std::string& error) {
    Log::Error(std::string(who) + ": " + error);
}

} // namespace qb
