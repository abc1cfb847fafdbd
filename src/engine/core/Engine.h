#pragma once
// Engine: owns one running game — its scenes, objects, clocks, settings, log and the
// module systems (physics, animation, …) — and runs the frame loop.
//
// Frame order (Tick):
//   1. clocks advance (frame time clamped to maximumDeltaTime)
//   2. systems' OnFrameStart (input)
//   3. pending Starts
//   4. 0..maxStepsPerFrame physics steps: FixedUpdate, systems' OnFixedStep (simulation,
//      then trigger/collision callbacks); leftover time past the cap is dropped
//   5. pending Starts, Update
//   6. systems' OnAfterUpdate (animation), timers, routines
//   7. LateUpdate, systems' OnAfterLateUpdate (cameras, visibility)
//   8. end-of-frame routines, deferred destroys, scene switches, frameCount + 1
// Rendering happens outside, after Tick returns.
//
// One Engine is "current" at a time (the newest one alive); the static facades
// (Time, Random, Log, Settings, Find…) reach it. Everything runs on the main thread
// except Log::Write, which is thread-safe.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qb {

class SettingsStore;
class Resources;

/// A module's per-engine service (physics world, animation, input, …). Created for every
/// Engine from the registered factories, in registration order sorted by `order()`.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnAfterUpdate() {}
    virtual void OnAfterLateUpdate() {}
    /// A scene finished loading and its objects are awake.
    virtual void OnSceneActivated(Scene& /*scene*/) {}
    /// A background load has built `scene`'s objects, still asleep and not yet among the
    /// loaded scenes: start any slow preparation it needs now (a navigation bake), so that
    /// it is done before the scene wakes.
    virtual void OnScenePrepare(Scene& /*scene*/) {}
    /// Called once a frame after OnScenePrepare until it returns 1: how far that
    /// preparation is, 0..1. With `wait`, returns only once it is complete (headless runs,
    /// which must be reproducible).
    virtual float PrepareStep(bool /*wait*/) { return 1; }
    virtual void OnEndOfFrame() {}
    /// The run starts over (Engine::StartOver): forget what a fresh engine would not hold
    /// (held input, run-time state kept across scenes).
    virtual void OnStartOver() {}
};

struct SystemRegistry {
    using Factory = std::function<std::unique_ptr<EngineSystem>(Engine&)>;
    struct Entry {
        std::type_index type;
        int order;
        Factory make;
    };
    static std::vector<Entry>& Entries();
    static bool Add(std::type_index t, int order, Factory f);
};

/// Registers system class S (constructible from Engine&) with every Engine.
#define QB_ENGINE_SYSTEM(S, ORDER)                                                                 \
    static const bool qbSystem_##S = ::qb::SystemRegistry::Add(                                    \
        typeid(S), ORDER, [](::qb::Engine& e) { return std::make_unique<S>(e); })

struct EngineDef {
    std::string
        contentRoot; ///< folder of scenes and resources; "" = QB_CONTENT_DIR or built-in path
    std::string settingsPath; ///< stored-settings file; "" or "memory" = in-memory store
    std::string cacheFolder;  ///< where the engine keeps what it can rebuild (baked
                              ///< navigation meshes); "" = keep nothing
    uint64_t seed = 1;        ///< random seed
    bool headless = true;     ///< no window: screen size comes from screenWidth/Height
    bool scripted = false;    ///< a scenario script drives the run: no first-start hints
    int screenWidth = 1280;
    int screenHeight = 720;
    std::string productName = "Quillbark";
    std::string identifier = "com.quillbark.game";
};

class Engine {
public:
    explicit Engine(EngineDef def = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // --- Frame loop ------------------------------------------------------------------
    /// Runs one frame that lasted `realSeconds`.
    void Tick(float realSeconds);
    /// Runs one frame at the target frame rate (1/30 s by default), or of the length
    /// StepNextFramesBy asked for.
    void StepFrame();
    /// The next `frames` StepFrame calls each last `seconds` (scripts simulating an uneven
    /// frame rate, as a window's frames are).
    void StepNextFramesBy(float seconds, int frames) {
        stepLength_ = seconds;
        stepLengthFrames_ = frames;
    }
    /// Runs frames at the target frame rate until `seconds` of real time have passed.
    void Advance(float seconds);
    float FrameInterval() const;
    /// The game's clock between frames: every time value and the part of a fixed step
    /// still to run. Recordings begun mid-run write it, and their replays put it back.
    struct ClockState {
        TimeState time;
        double fixedRemainder = 0;
    };
    ClockState clockState() const { return {time_, accumulator_}; }
    /// Puts a clock back (the frame count stays: it is not game state).
    void SetClockState(const ClockState& c);
    /// Empties the world as if the engine were new: every object (the persistent ones too)
    /// is destroyed, and every system forgets its run-time state. The clock, the random
    /// generator and the stored settings are left as they are. Call between frames.
    void StartOver();

    // --- Services ----------------------------------------------------------------------
    TimeState& time() { return time_; }
    Log& log() { return log_; }
    RandomSource& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }
    SettingsStore& settings() { return *settings_; }
    /// Replaces the stored-settings store (scenario `prefs-file`).
    void SetSettings(std::unique_ptr<SettingsStore> s);
    /// Counts SetSettings calls: whoever applies stored values re-reads when it changes.
    uint64_t settingsGeneration() const { return settingsGeneration_; }
    /// The stored values changed all at once in the same store (a restored profile, a run
    /// started over): counts as a replacement, so they are read again.
    void NoteSettingsReplaced() { ++settingsGeneration_; }
    Resources& resources() { return *resources_; }
    LayerTable& layers() { return layers_; }
    ScreenState& screen() { return screen_; }
    ApplicationState& application() { return app_; }
    /// Frame timings and what ran in slow frames (off until `--stats` or the overlay).
    FrameStats& stats() { return stats_; }
    const EngineDef& def() const { return def_; }
    template <class S> S* GetSystem() const;
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    // --- Objects -------------------------------------------------------------------------
    /// New empty object at the root of `scene` (the active scene by default).
    GameObject* CreateObject(std::string name, Scene* scene = nullptr);
    /// For loaders: an object that stays inactive, with no callbacks, until FinishBuild.
    GameObject* CreateObjectForBuild(std::string name, Scene& scene, Transform* parent);
    /// Ends a build: the objects become live and Awake/OnEnable run for the active ones.
    void FinishBuild(const std::vector<GameObject*>& built, const std::vector<GameObject*>& roots);
    /// Removes a failed build's objects without any callback.
    void DiscardBuild(const std::vector<GameObject*>& built);
    /// Destroys an object (and its subtree) or a component after `delay` seconds of game
    /// time, at the end of that frame.
    void Destroy(Object* target, float delay = 0);
    void DestroyImmediate(GameObject* go);
    /// Moves a root object (with its subtree) to the persistent scene.
    void DontDestroyOnLoad(GameObject* go);

    // --- Lookups over loaded scenes (persistent scene included) ----------------------
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// Object by name path from a root ("Canvas/Panel_Bomb"); active objects only unless asked.
    GameObject* FindByPath(std::string_view path, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// Calls fn on every live object of every scene, in creation order.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // --- Application events --------------------------------------------------------------
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // --- Internals used by GameObject and Component ---------------------------------------
    void OnComponentActivated(Component& c); // Awake/OnEnable bookkeeping
    void OnComponentDeactivated(Component& c);
    void QueueStart(Component& c);
    void AddTimer(Component& owner, std::string name, float delay, float interval,
                  std::function<void()> fn);
    void CancelTimers(const Component& owner, std::string_view name, bool all);
    bool HasTimer(const Component& owner, std::string_view name) const;
    int StartRoutine(Component& owner, Coroutine routine);
    void StopRoutine(const Component& owner, int id, bool all);
    void StopRoutinesOf(const Component& owner);
    /// Wait state of the routine being resumed (awaitables write it).
    WaitState* currentWait = nullptr;
    double ClockFor(WaitKind k) const;

private:
    struct Timer {
        std::weak_ptr<Object> owner;
        const Component* ownerPtr;
        std::string name;
        double due;
        float interval;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Routine {
        std::weak_ptr<Object> owner;
        const Component* ownerPtr;
        int id;
        Coroutine::Handle handle;
        bool stopped = false;
    };
    struct PendingDestroy {
        std::weak_ptr<Object> target;
        double due;
    };

    void RunStarts();
    /// Calls `Fn` of every started component of list `list` (the call is a direct virtual
    /// call: `Fn` is known when compiling).
    template <void (Component::*Fn)()> void Walk(int list);
    void RunTimers();
    void RunRoutines(bool endOfFrame);
    void Resume(Routine& r);
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Broadcast(const std::function<void(Component&)>& fn);

    EngineDef def_;
    Engine* previous_ = nullptr;
    Log log_;
    TimeState time_;
    RandomSource random_;
    LayerTable layers_;
    ScreenState screen_;
    ApplicationState app_;
    FrameStats stats_;
    std::unique_ptr<SettingsStore> settings_;
    uint64_t settingsGeneration_ = 0;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemByType_;

    std::vector<Component*> lists_[3]; // FixedUpdate, Update, LateUpdate
    bool listHoles_[3] = {false, false, false};
    int walking_ = -1;
    std::vector<std::weak_ptr<Object>> startQueue_;
    std::vector<Timer> timers_;
    std::vector<Routine> routines_;
    int nextRoutineId_ = 1;
    std::vector<PendingDestroy> destroys_;
    // Destroyed objects stay in memory (marked destroyed, Refs empty) until the end of the
    // next frame, so exit callbacks about them (a trigger left by a destroyed collider) can
    // still read their name and layer.
    std::vector<std::shared_ptr<Object>> graveyard_, graveyardOld_;
    double accumulator_ = 0;
    float stepLength_ = 0;
    int stepLengthFrames_ = 0;
};

// ---- Static facades over the current engine ------------------------------------------------

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectsOfType<T>(includeInactive);
}
inline void Destroy(Object* target, float delay = 0) {
    Engine::Current()->Destroy(target, delay);
}
inline void DontDestroyOnLoad(GameObject* go) {
    Engine::Current()->DontDestroyOnLoad(go);
}

// ---- Template implementations ------------------------------------------------------------

template <class S> S* Engine::GetSystem() const {
    auto it = systemByType_.find(typeid(S));
    return it == systemByType_.end() ? nullptr : static_cast<S*>(it->second);
}

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    for (Scene* s : scenes_->allScenes())
        for (auto& go : s->objects())
            if (!go->IsDestroyed() && (includeInactive || go->activeInHierarchy()))
                if (T* t = go->GetComponent<T>())
                    return t;
    return nullptr;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* s : scenes_->allScenes())
        for (auto& go : s->objects())
            if (!go->IsDestroyed() && (includeInactive || go->activeInHierarchy()))
                for (T* t : go->GetComponents<T>())
                    out.push_back(t);
    return out;
}

} // namespace qb
