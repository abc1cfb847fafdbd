#pragma once
// Content files: scenes and templates as JSON trees of objects with components.
//
//   { "objects": [ { "name": "Dog", "tag": "Player", "layer": "Default", "active": true,
//                    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "Player", "CurrentHealth": 100 } ],
//                    "children": [ ... ] },
//                  { "template": "OutDoor/Animal", "name": "Wolf", "position": [3, 0, 1],
//                    "overrides": { "HIP": { "Pivots": { "height": 0.4 } } } } ] }
//
// A template file has one "object" instead of "objects". References name objects by
// path from a root of the same file (a template's paths may also start below its root).
// A bad file is rejected whole with one message naming the file, the JSON location and
// what was expected; nothing of it is built.
#include "engine/core/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace qb {

class Engine;
class Scene;
class GameObject;
class Transform;

struct ParsedContent {
    std::string file;
    Json json;
    std::string error; ///< set if the file could not be read or parsed
};

/// One message for a content error: "file: at /json/pointer: what was expected".
std::string ContentErrorText(const std::string& file, const ContentError& e);

/// Builds a value from parsed content with `build(json)`, which throws ContentError on bad
/// data. Returns nullptr with `error` set to the parse error or ContentErrorText on failure.
template <class T, class Build>
std::shared_ptr<T> BuildContent(const ParsedContent& parsed, Build&& build, std::string& error) {
    if (!parsed.error.empty()) {
        error = parsed.error;
        return nullptr;
    }
    try {
        return build(parsed.json);
    } catch (const ContentError& e) {
        error = ContentErrorText(parsed.file, e);
        return nullptr;
    }
}

/// Reads and parses a file; safe to call from a worker thread.
std::shared_ptr<ParsedContent> ParseContentFile(const std::string& file);
std::shared_ptr<ParsedContent> ParseContentText(const std::string& name, const std::string& text);

/// Builds a scene file's objects into `scene`. On failure logs the error, removes anything
/// built and returns false. Callbacks (Awake, OnEnable) run only after everything is built.
/// `beforeWake` runs between a successful build and the first callbacks (a scene switch
/// unloads the old scenes there).
bool BuildScene(Engine& engine, Scene& scene, const ParsedContent& content,
                const std::function<void()>& beforeWake = {});
/// The first half of BuildScene: builds the objects asleep and lists them for
/// Engine::FinishBuild (wake) or Engine::DiscardBuild. On failure logs, removes anything
/// built and returns false.
bool BuildSceneAsleep(Engine& engine, Scene& scene, const ParsedContent& content,
                      std::vector<GameObject*>& built, std::vector<GameObject*>& roots);
/// World pose given to a template's root before its components wake.
struct TemplatePose {
    Vec3 position;
    Quat rotation;
};
/// Builds a template's single object under `parent` (nullptr: a root of `scene`).
GameObject* BuildTemplate(Engine& engine, const Json& object, const std::string& file, Scene& scene,
                          Transform* parent, const TemplatePose* pose = nullptr);
/// Reads content/project.json (layers, tags, collision matrix, time) and content/build.json.
void LoadProjectSettings(Engine& engine);

} // namespace qb
