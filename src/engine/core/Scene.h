#pragma once
// Scenes: named sets of root objects, loaded from content files by name.
//
// Loading replaces every loaded scene at the end of the frame; objects marked
// dontDestroyOnLoad live in the persistent scene and survive. Background loads
// parse the file on a worker thread, report progress up to 0.9 and wait for
// allowSceneActivation before the scene replaces the current ones.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace qb {

class GameObject;
class Engine;
struct ParsedContent;
class Scene;

/// A scene built asleep, not yet among the loaded scenes (a background load waiting to be
/// let in, or the middle of a direct load).
struct StagedScene {
    std::unique_ptr<Scene> scene;
    std::vector<GameObject*> built, roots;
    double buildMs = 0;
};

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    /// Position in the build's scene list, or -1.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    /// Roots in order (destroyed-but-not-yet-removed objects included until frame end).
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Every object of the scene in creation order.
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
    std::vector<std::shared_ptr<GameObject>> objects_;
};

/// A background scene load. Hold the shared pointer; poll progress and isDone.
class AsyncOperation {
public:
    /// 0..0.9 while loading (reading the file up to 0.5, then the scene's preparation, a
    /// navigation bake, up to 0.9), 0.9 while held, 1 once the scene is active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }
    /// True if the scene could not be loaded (the current scenes stay).
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::future<std::shared_ptr<ParsedContent>> pending_;
    std::shared_ptr<ParsedContent> parsed_;
    std::unique_ptr<StagedScene> staged_; ///< built once parsed; woken on activation
    bool prepared_ = false;               ///< the engine's systems are ready for it
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// The build's scene list: names in position order (content/build.json).
    const std::vector<std::string>& buildList() const { return buildList_; }
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    int BuildIndexOf(const std::string& name) const;
    /// True if a scene of that name exists in the content (in the build list or not).
    bool Exists(const std::string& name) const;

    /// Replaces the loaded scenes by `name` at the end of this frame. An unknown name
    /// is logged as an error and changes nothing. Returns false if unknown.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    /// Starts a background load; see AsyncOperation. Returns nullptr for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// The scene new objects go into; the last scene loaded.
    Scene* activeScene() const { return active_; }
    /// Loaded scenes (the persistent scene is not counted), oldest first.
    std::vector<Scene*> loadedScenes() const;
    Scene& persistentScene() { return *persistent_; }
    /// Every scene including the persistent one, in lookup order.
    std::vector<Scene*> allScenes() const;

    /// Creates an empty scene and makes it active now (tests and tools).
    Scene& CreateScene(const std::string& name);
    /// Engine's end-of-frame step: applies a requested switch or a finished async load.
    void ProcessPending();
    /// Polls background loads (progress); called once a frame.
    void PollAsync();
    /// Builds a scene synchronously from the content folder now (no frame needed).
    /// Returns false (and logs) on failure; nothing of the current scenes changes then.
    bool LoadSceneNow(const std::string& name);
    /// Destroys every object, the persistent ones last (engine shutdown, starting over), and
    /// drops every load asked for; the manager stays usable for lookups while the objects'
    /// OnDestroy runs.
    void DestroyAll();
    /// Background loads finish in the frame after they were asked for, as in headless runs,
    /// however long the parse takes (recording and replaying need frame-exact loads).
    void SetFrameExactLoads(bool on) { frameExactLoads_ = on; }
    bool frameExactLoads() const { return frameExactLoads_; }

private:
    bool Activate(const std::string& name, std::shared_ptr<ParsedContent> parsed);
    /// Builds `name` asleep into `out`; false (logged) when the content is bad.
    bool Stage(const std::string& name, const ParsedContent& parsed, StagedScene& out);
    /// Replaces the loaded scenes by a staged one and wakes it.
    bool Wake(StagedScene& staged);
    /// A parsed background load: builds it asleep and starts the systems' preparation.
    void StageAsync(AsyncOperation& op);
    void UnloadAll();

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::string pendingName_;
    bool hasPending_ = false;
    bool frameExactLoads_ = false;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

} // namespace qb
