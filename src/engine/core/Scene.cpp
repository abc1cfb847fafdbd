/*
 * Loads scenes and swaps them for the current ones, either at once or in the background over
 * several polls. A load has two halves: Stage builds the objects asleep in a scene kept apart, and
 * Wake destroys the old scenes and then finishes the build. LoadScene only records a name for
 * ProcessPending, while LoadSceneAsync queues an operation that PollAsync parses, stages and
 * prepares until ProcessPending can wake it. Persistent objects live in a scene outside scenes_,
 * so a swap does not unload them.
 */
#include "engine/core/Scene.h"

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Threads.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace qb {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

SceneManager::~SceneManager() {
    DestroyAll();
}

void SceneManager::DestroyAll() {
    for (auto& op : async_) {
        // The future stops being valid once PollAsync has taken its result, so this waits only for
        // parses nobody has collected.
        if (op->pending_.valid())
            op->pending_.wait();
        // A staged scene goes with the rest; a load still wanted is built again.
        if (op->staged_)
            engine_.DiscardBuild(op->staged_->built);
        op->staged_.reset();
        op->prepared_ = false;
    }
    UnloadAll();
    // Persistent objects last.
    auto roots = persistent_->roots_;
    // Walks a copy, so changes to roots_ during destruction cannot upset the loop.
    for (GameObject* r : roots)
        engine_.DestroyImmediate(r);
    // Loads asked for before (or by an OnDestroy above) would land in an emptied world.
    for (auto& op : async_)
        if (op->pending_.valid())
            op->pending_.wait();
    async_.clear();
    // Also drops a LoadScene request made while the objects were being destroyed.
    hasPending_ = false;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : int(it - buildList_.begin());
}

static std::string SceneFile(Engine& e, const std::string& name) {
    return e.resources().contentRoot() + "/scenes/" + name + ".json";
}

bool SceneManager::Exists(const std::string& name) const {
    // IsSafePath accepts "a/b", but a scene name must be a single segment, so a slash is refused
    // separately.
    if (!Resources::IsSafePath(name) || name.find('/') != std::string::npos)
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(SceneFile(engine_, name), ec);
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the content's scenes");
        return false;
    }
    // Only the latest request is kept: two calls before ProcessPending load just the second scene.
    pendingName_ = name;
    hasPending_ = true;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: the build list has " + std::to_string(buildList_.size()) +
                   " scenes");
        return false;
    }
    return LoadScene(buildList_[buildIndex]);
}

// The parse works on its own copy of the file name and uses no manager state, so it can run beside
// the main thread. The operation is shared between async_ and the caller, who may let go of it
// without stopping the load.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the content's scenes");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    // Parsed on a thread of its own where there are threads, else when it is polled.
    op->pending_ = std::async(kHasThreads ? std::launch::async : std::launch::deferred,
                              [file = SceneFile(engine_, name)] { return ParseContentFile(file); });
    async_.push_back(op);
    return op;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

std::vector<Scene*> SceneManager::allScenes() const {
    auto out = loadedScenes();
    out.push_back(persistent_.get());
    return out;
}

Scene& SceneManager::CreateScene(const std::string& name) {
    // Scenes already loaded stay loaded; only the active one changes.
    scenes_.push_back(std::make_unique<Scene>(name, BuildIndexOf(name)));
    active_ = scenes_.back().get();
    return *active_;
}

void SceneManager::UnloadAll() {
    for (auto& s : scenes_) {
        auto roots = s->roots_;
        for (GameObject* r : roots)
            engine_.DestroyImmediate(r);
        s->loaded_ = false;
    }
    scenes_.clear();
    active_ = nullptr;
}

// Works outside scenes_ and active_, so a failed build leaves the current scene in place. The
// build time is kept for Wake to add to its own.
bool SceneManager::Stage(const std::string& name, const ParsedContent& parsed, StagedScene& out) {
    FrameStats::Span span("scene load");
    const auto start = std::chrono::steady_clock::now();
    out.scene = std::make_unique<Scene>(name, BuildIndexOf(name));
    if (!BuildSceneAsleep(engine_, *out.scene, parsed, out.built, out.roots)) {
        Log::Error("Scene '" + name + "' was not loaded; the current scene stays");
        out.scene.reset();
        return false;
    }
    out.buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

bool SceneManager::Wake(StagedScene& staged) {
    FrameStats::Span span("scene load");
    const auto start = std::chrono::steady_clock::now();
    // The new scene was built asleep; the old scenes go now that it is sound, and its
    // components wake after the old ones are destroyed.
    Scene* fresh = staged.scene.get();
    // Keeps the old Scene objects alive until Wake returns, so active_, which still points to one
    // of them during the loop, does not dangle while their objects are destroyed.
    std::vector<std::unique_ptr<Scene>> old = std::move(scenes_);
    scenes_.clear();
    for (auto& s : old) {
        auto roots = s->roots_;
        for (GameObject* r : roots)
            engine_.DestroyImmediate(r);
        s->loaded_ = false;
    }
    scenes_.push_back(std::move(staged.scene));
    active_ = fresh;
    // The new scene is already listed and active here, so components that wake see it as the
    // current one.
    engine_.FinishBuild(staged.built, staged.roots);
    engine_.settings().Checkpoint();
    for (auto& sys : engine_.systems())
        sys->OnSceneActivated(*fresh);
    // Adds build and wake time but not the wait between them: 30 ms to build and 12 ms to wake are
    // recorded as 42, however long activation was held back.
    engine_.stats().AddSceneLoad(fresh->name(),
                                 staged.buildMs + std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
    return true;
}

bool SceneManager::Activate(const std::string& name, std::shared_ptr<ParsedContent> parsed) {
    StagedScene staged;
    return Stage(name, *parsed, staged) && Wake(staged);
}

void SceneManager::StageAsync(AsyncOperation& op) {
    op.staged_ = std::make_unique<StagedScene>();
    // A failed build marks the operation done, which is why PollAsync tests done_ again after this
    // call. On success each system hears of the scene once, before its first PrepareStep for it.
    if (!Stage(op.sceneName_, *op.parsed_, *op.staged_)) {
        op.staged_.reset();
        op.failed_ = true;
        op.done_ = true;
        return;
    }
    for (auto& sys : engine_.systems())
        sys->OnScenePrepare(*op.staged_->scene);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the content's scenes");
        return false;
    }
    return Activate(name, ParseContentFile(SceneFile(engine_, name)));
}

void SceneManager::PollAsync() {
    // Headless runs go faster than real time: there a load finishes in the frame after it
    // was asked for, so a seeded run is reproducible. With a window it never blocks a frame.
    const bool deterministic = engine_.def().headless || frameExactLoads_;
    for (auto& op : async_) {
        // A deferred parse reports "deferred", not "timeout", so without threads the first poll
        // runs it right here inside get().
        if (!op->parsed_ && op->pending_.valid() &&
            (deterministic ||
             op->pending_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout)) {
            op->parsed_ = op->pending_.get();
            if (!op->parsed_->error.empty()) {
                Log::Error(op->parsed_->error);
                op->failed_ = true;
                op->done_ = true;
            }
        }
        if (op->done_)
            continue;
        if (!op->parsed_) {
            // Creeps up by 0.05 a poll and stops at 0.45, below the 0.5 where the preparing phase
            // begins.
            op->progress_ = std::min(0.45f, op->progress_ + 0.05f);
            continue;
        }
        if (!op->staged_)
            StageAsync(*op);
        if (op->done_)
            continue;
        // The slowest system sets the pace. If one reports 1 and another 0.5, ready is 0.5 and
        // progress becomes 0.5 + 0.4 * 0.5 = 0.7.
        float ready = 1;
        if (!op->prepared_) {
            for (auto& sys : engine_.systems())
                ready = std::min(ready, sys->PrepareStep(deterministic));
            op->prepared_ = ready >= 1.0f;
        }
        // The 0.99 cap keeps unfinished work at 0.896 or less, so 0.9 means that only activation
        // remains.
        op->progress_ = op->prepared_ ? 0.9f : 0.5f + 0.4f * std::min(ready, 0.99f);
    }
}

void SceneManager::ProcessPending() {
    // A finished background load whose activation is allowed wins over nothing; a direct
    // load requested in the same frame wins over both.
    if (hasPending_) {
        // Cleared before loading, so a LoadScene call from a waking component is kept for the next
        // ProcessPending.
        hasPending_ = false;
        LoadSceneNow(pendingName_);
        return;
    }
    for (auto it = async_.begin(); it != async_.end(); ++it) {
        auto op = *it;
        // Operations that failed leave the list here. Each call handles one operation at most, so
        // a ready scene behind this one waits for the next call.
        if (op->done_) {
            async_.erase(it);
            return;
        }
        // An operation that is not ready or not allowed is skipped, so a later one can activate
        // first.
        if (op->staged_ && op->prepared_ && op->allowSceneActivation) {
            // Erased before Wake, because waking components may call LoadSceneAsync, and its
            // push_back could invalidate the iterator. The local op keeps the operation alive.
            async_.erase(it);
            op->failed_ = !Wake(*op->staged_);
            op->staged_.reset();
            op->progress_ = 1;
            // Set only after Wake, when the new scene is in place.
            op->done_ = true;
            return;
        }
    }
}

} // namespace qb
