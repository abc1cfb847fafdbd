/*
 * Owns the running game: the clock, scenes, systems, and the lists through which component
 * callbacks are called. Tick drives one frame in a fixed order: starts, fixed steps, Update,
 * timers and routines, LateUpdate, end-of-frame work, then destruction and scene changes.
 * Components enter and leave the callback lists through the activation methods, which leave holes
 * instead of shifting entries, so callbacks may change the lists during a walk. Destroyed objects
 * pass through two graveyard lists, which keep their memory valid for a while after they leave
 * their scene.
 */
#include "engine/core/Engine.h"

#include "engine/core/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <atomic>

namespace qb {

namespace {
// The engine the static facades reach. Set by the newest Engine alive; restored on its
// destruction. Atomic because other threads may log.
std::atomic<Engine*> gCurrent{nullptr};
} // namespace

// A function-local static is created on first use, so registrations made during static
// initialisation work whatever order the translation units run in.
std::vector<SystemRegistry::Entry>& SystemRegistry::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Returns true so that a call can initialise a static variable and thereby register a system
// before main.
bool SystemRegistry::Add(std::type_index t, int order, Factory f) {
    Entries().push_back({t, order, std::move(f)});
    return true;
}

Engine* Engine::Current() {
    return gCurrent.load(std::memory_order_acquire);
}

// The order matters: this engine becomes current first, then settings, resources and scenes are
// created, because LoadProjectSettings uses resources and scenes. Systems come last and so find
// all of these ready. The seed is read from def_ because `def` has been moved from.
Engine::Engine(EngineDef def) : def_(std::move(def)), random_(def_.seed) {
    previous_ = gCurrent.exchange(this);
    screen_.width = def_.screenWidth;
    screen_.height = def_.screenHeight;
    screen_.safeArea = {0, 0, float(def_.screenWidth), float(def_.screenHeight)};
    app_.productName = def_.productName;
    app_.identifier = def_.identifier;
    if (def_.settingsPath.empty() || def_.settingsPath == "memory")
        settings_ = std::make_unique<SettingsStore>();
    else
        settings_ = std::make_unique<SettingsStore>(def_.settingsPath);
    resources_ = std::make_unique<Resources>(*this, def_.contentRoot);
    scenes_ = std::make_unique<SceneManager>(*this);
    LoadProjectSettings(*this);

    // Sorts a copy, so the shared registry keeps its registration order for other engines. The
    // stable sort lets systems with equal order values be created in the order they were
    // registered.
    auto entries = SystemRegistry::Entries();
    std::stable_sort(entries.begin(), entries.end(),
                     [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& e : entries) {
        auto s = e.make(*this);
        systemByType_[e.type] = s.get();
        systems_.push_back(std::move(s));
    }
}

Engine::~Engine() {
    // Scenes go first (their components may still talk to systems), then the systems. The
    // objects are destroyed while the scene manager still stands, so an OnDestroy that looks
    // something up finds a world being emptied, not a dangling manager.
    scenes_->DestroyAll();
    // The graveyards are emptied after the scene manager but before the systems, so destructors of
    // objects kept there still run while systems exist.
    scenes_.reset();
    graveyard_.clear();
    graveyardOld_.clear();
    // The scheduler owns these frames once Coroutine::Release has given them up, so they must be
    // destroyed by hand for the routines' locals to be cleaned up.
    for (auto& r : routines_)
        if (r.handle)
            r.handle.destroy();
    routines_.clear();
    timers_.clear();
    // Popping from the back destroys the systems in reverse order of creation.
    while (!systems_.empty())
        systems_.pop_back();
    Engine* self = this;
    // Restores the previous engine only if this one is still current. If a newer engine has taken
    // over, the pointer is left alone.
    gCurrent.compare_exchange_strong(self, previous_);
}

// The old store is destroyed here, so references to it become invalid. The generation counter
// changes with each swap.
void Engine::SetSettings(std::unique_ptr<SettingsStore> s) {
    settings_ = std::move(s);
    ++settingsGeneration_;
}

// A target of 30 gives 1/30 s; zero or a negative target falls back to 1/60 s.
float Engine::FrameInterval() const {
    return time_.targetFrameRate > 0 ? 1.0f / float(time_.targetFrameRate) : 1.0f / 60.0f;
}

// Restores a saved clock but keeps the running frame count, so frame numbers never jump back. The
// fixed-step remainder is restored too, so that the next fixed step falls at the same point as it
// did from the saved state.
void Engine::SetClockState(const ClockState& c) {
    const int64_t frames = time_.frameCount;
    time_ = c.time;
    time_.frameCount = frames;
    time_.inFixedStep = false;
    accumulator_ = c.fixedRemainder;
}

// Objects go first, so their OnDestroy still meets systems that have not been reset.
void Engine::StartOver() {
    scenes_->DestroyAll();
    for (auto& s : systems_)
        s->OnStartOver();
}

// While stepLengthFrames_ is above zero, frames use stepLength_ and count it down; after that the
// normal interval applies again.
void Engine::StepFrame() {
    if (stepLengthFrames_ > 0) {
        --stepLengthFrames_;
        Tick(stepLength_);
        return;
    }
    Tick(FrameInterval());
}

// Runs whole frames of the normal interval, ignoring stepLength_. At 60 frames per second, 0.1 s
// gives 6 frames, and anything under half a frame gives none.
void Engine::Advance(float seconds) {
    const float dt = FrameInterval();
    // Count frames so rounding never adds or drops one.
    const int frames = int(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i)
        Tick(dt);
}

// ---- The frame ------------------------------------------------------------------------

void Engine::Tick(float realSeconds) {
    TimeState& t = time_;
    // The clamp keeps a long stall from turning into one huge step, and a negative time from
    // running the clock backwards.
    t.unscaledDeltaTime = std::clamp(realSeconds, 0.0f, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    stats_.BeginFrame();

    scenes_->PollAsync();
    for (auto& s : systems_)
        s->OnFrameStart();

    RunStarts();

    // Fixed steps run on scaled time, so time scale 0 freezes physics.
    accumulator_ += t.deltaTime;
    int steps = 0;
    const float frameDelta = t.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 into the next
    // frame. The small tolerance keeps rounding from delaying a step that is due, and the test for
    // a positive fixedDeltaTime prevents an endless loop.
    while (accumulator_ + 1e-7 >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        if (steps == t.maxStepsPerFrame) {
            accumulator_ = 0; // drop what cannot be caught up
            break;
        }
        accumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // Code in FixedUpdate that reads deltaTime gets the fixed step. The frame's own value is
        // put back after each step, before Update can see it.
        t.deltaTime = t.fixedDeltaTime;
        Walk<&Component::FixedUpdate>(0);
        for (auto& s : systems_)
            s->OnFixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
        ++steps;
    }

    // A second pass, so components activated during the fixed steps get Start before this frame's
    // Update.
    RunStarts();
    Walk<&Component::Update>(1);
    for (auto& s : systems_)
        s->OnAfterUpdate();
    RunTimers();
    RunRoutines(false);
    Walk<&Component::LateUpdate>(2);
    for (auto& s : systems_)
        s->OnAfterLateUpdate();
    // Routines waiting for EndOfFrame go on here, after LateUpdate; the earlier call runs the
    // normal routine phase.
    RunRoutines(true);
    for (auto& s : systems_)
        s->OnEndOfFrame();
    // Destruction waits until the frame's callbacks are over, and pending scene work follows it.
    ProcessDestroys();
    scenes_->ProcessPending();
    settings_->Pump(); // retries writes a busy, read-only or full store kept waiting
    ++t.frameCount;
    stats_.EndFrame();
}

void Engine::RunStarts() {
    // Starting may queue more starts (a Start that adds a component): loop until empty.
    while (!startQueue_.empty()) {
        // The queue is moved out because Start may push to startQueue_, which would invalidate the
        // loop.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& w : queue) {
            auto obj = w.lock();
            auto* c = static_cast<Component*>(obj.get());
            if (!c || c->IsDestroyed())
                continue;
            // Cleared even if the component is inactive and Start is skipped, so that
            // OnComponentActivated can queue it again later.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled())
                continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Calls one callback on the started components of a list, then closes the gaps. It goes by index,
// because a callback may append and reallocate the vector, and entries removed meanwhile read as
// null.
template <void (Component::*Fn)()> void Engine::Walk(int list) {
    auto& v = lists_[list];
    walking_ = list;
    const size_t n = v.size(); // components added during the walk wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (c && c->started_)
            (c->*Fn)();
    }
    walking_ = -1;
    // Compaction keeps the order and updates each stored slot: in A, hole, C, component C moves
    // from slot 2 to slot 1. A stale slot would make a later deactivation clear someone else's
    // entry.
    if (listHoles_[list]) {
        size_t w = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) {
                v[i]->listSlot_[list] = int(w);
                v[w++] = v[i];
            }
        v.resize(w);
        listHoles_[list] = false;
    }
}

// Awake runs once in a component's life, OnEnable on each activation. Both flags are set before
// their callback, so a nested activation can't call it twice.
void Engine::OnComponentActivated(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may destroy the component or deactivate its object, in which case OnEnable must
        // not follow.
        if (c.IsDestroyed() || !c.gameObject().activeInHierarchy())
            return;
    }
    if (!c.enabled_ || c.onEnableCalled_)
        return;
    c.onEnableCalled_ = true;
    c.OnEnable();
    // The positions must match the list numbers Tick passes to Walk: 0 fixed, 1 update, 2 late.
    static constexpr uint32_t flags[3] = {kCallsFixedUpdate, kCallsUpdate, kCallsLateUpdate};
    for (int l = 0; l < 3; ++l)
        if ((c.callbackFlags_ & flags[l]) && c.listSlot_[l] < 0) {
            c.listSlot_[l] = int(lists_[l].size());
            lists_[l].push_back(&c);
        }
    if (!c.started_)
        QueueStart(c);
}

void Engine::OnComponentDeactivated(Component& c) {
    for (int l = 0; l < 3; ++l)
        if (c.listSlot_[l] >= 0) {
            // The entry is set to null, not erased, because a walk over this list may be in
            // progress and other components' stored slots must stay right.
            lists_[l][c.listSlot_[l]] = nullptr;
            c.listSlot_[l] = -1;
            listHoles_[l] = true;
        }
    // Disabling only the component leaves its routines running; they stop when its object is
    // inactive.
    if (!c.gameObject().activeInHierarchy())
        StopRoutinesOf(c);
    if (c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
}

// Holds a weak reference, so waiting for Start doesn't keep a destroyed component alive. The flag
// prevents a second entry in the queue.
void Engine::QueueStart(Component& c) {
    if (c.startQueued_)
        return;
    c.startQueued_ = true;
    startQueue_.push_back(c.weak_from_this());
}

// ---- Objects ---------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Scene* scene) {
    if (!scene)
        scene = scenes_->activeScene();
    auto go = std::make_shared<GameObject>(*this, std::move(name));
    go->scene_ = scene;
    scene->objects_.push_back(go);
    scene->roots_.push_back(go.get());
    go->RefreshActive();
    return go.get();
}

// Makes an object asleep: callbacks stay suppressed until FinishBuild. The parent link is written
// directly, without SetParent.
GameObject* Engine::CreateObjectForBuild(std::string name, Scene& scene, Transform* parent) {
    auto go = std::make_shared<GameObject>(*this, std::move(name));
    go->suppressCallbacks = true;
    go->scene_ = &scene;
    scene.objects_.push_back(go);
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        go->scene_ = parent->gameObject().scene_;
        // The parent's scene wins over the one passed in, so the object is moved to that scene's
        // list to keep `scene_` and ownership in agreement.
        if (go->scene_ != &scene) {
            scene.objects_.pop_back();
            go->scene_->objects_.push_back(go);
        }
    } else {
        scene.roots_.push_back(go.get());
    }
    return go.get();
}

void Engine::FinishBuild(const std::vector<GameObject*>& built,
                         const std::vector<GameObject*>& roots) {
    // Suppression is lifted from all objects before the first root wakes, since a callback may
    // reach any other object of the build.
    for (GameObject* go : built)
        go->suppressCallbacks = false;
    // The destroyed check is needed because waking one root can destroy another.
    for (GameObject* r : roots)
        if (!r->IsDestroyed())
            r->RefreshActive();
}

void Engine::DiscardBuild(const std::vector<GameObject*>& built) {
    // Newest first, so children go before parents.
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        if (!(*it)->IsDestroyed())
            DestroyNow(*it);
}

// Only queues the target; ProcessDestroys does the work at the end of a frame. The delay runs on
// scaled time, so it stands still while the time scale is 0, and a negative delay counts as none.
void Engine::Destroy(Object* target, float delay) {
    if (!target || target->IsDestroyed())
        return;
    if (auto* go = dynamic_cast<GameObject*>(target))
        go->destroyQueued = true;
    destroys_.push_back({target->weak_from_this(), time_.time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go && !go->IsDestroyed())
        DestroyNow(go);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go)
        return;
    if (go->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects ('" + go->name() + "')");
        return;
    }
    Scene& p = scenes_->persistentScene();
    if (go->scene_ == &p)
        return;
    // Must come before SetSceneRecursive, which changes the scene whose root list the object has
    // to leave.
    std::erase(go->scene_->roots_, go);
    go->SetSceneRecursive(&p);
    p.roots_.push_back(go);
    go->dontDestroyOnLoad = true;
}

// An object destroyed during Update in frame 10 enters graveyard_, moves to graveyardOld_ at the
// end of that frame and is released at the end of frame 11. Raw pointers to it stay readable until
// then.
void Engine::ProcessDestroys() {
    graveyardOld_.clear();
    std::swap(graveyardOld_, graveyard_);
    if (destroys_.empty())
        return;
    FrameStats::Span span("destroying objects");
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_)
        (d.due <= time_.time + 1e-9 ? due : later).push_back(std::move(d));
    // Put back before any callback runs, so a Destroy call made in OnDestroy is queued for a later
    // frame instead of disturbing the loop.
    destroys_ = std::move(later);
    for (auto& d : due) {
        auto obj = d.target.lock();
        if (!obj || obj->IsDestroyed())
            continue;
        if (auto* go = dynamic_cast<GameObject*>(obj.get()))
            DestroyNow(go);
        else if (auto* c = dynamic_cast<Component*>(obj.get()))
            DestroyComponentNow(c);
    }
}

// Order is OnDisable, OnDestroy, then the destroyed mark, so IsDestroyed is still false inside
// both callbacks. A component that never woke gets no OnDestroy, and a suppressed object gets
// neither callback.
void Engine::DestroyComponentNow(Component* c) {
    auto keep = c->shared_from_this();
    graveyard_.push_back(keep);
    GameObject& go = c->gameObject();
    const bool callbacks = !go.suppressCallbacks;
    if (callbacks && c->onEnableCalled_)
        OnComponentDeactivated(*c);
    else
        for (int l = 0; l < 3; ++l)
            if (c->listSlot_[l] >= 0) {
                // The same slot clearing as in OnComponentDeactivated, for components that don't
                // go through it.
                lists_[l][c->listSlot_[l]] = nullptr;
                c->listSlot_[l] = -1;
                listHoles_[l] = true;
            }
    if (callbacks && c->awoken_)
        c->OnDestroy();
    c->destroyed_ = true;
    StopRoutinesOf(*c);
    CancelTimers(*c, {}, true);
    std::erase_if(go.components_, [c](auto& p) { return p.get() == c; });
}

// Destroys a whole subtree at once. The child and component lists are copied because each step
// removes entries from the originals.
void Engine::DestroyNow(GameObject* go) {
    auto keep = std::static_pointer_cast<GameObject>(go->shared_from_this());
    graveyard_.push_back(keep);
    // Children first, so a parent's OnDestroy sees its subtree already gone.
    auto children = go->transform().children();
    for (Transform* ch : children)
        if (!ch->gameObject().IsDestroyed())
            DestroyNow(&ch->gameObject());
    auto comps = go->components_;
    for (auto& c : comps)
        if (!c->IsDestroyed())
            DestroyComponentNow(c.get());
    go->destroyed_ = true;
    go->activeInHierarchy_ = false;
    if (Transform* p = go->transform().parent())
        std::erase(p->children_, &go->transform());
    go->transform().parent_ = nullptr;
    // The scene's shared pointer is dropped here; `keep` and the graveyard hold the object past
    // this point.
    if (Scene* s = go->scene_) {
        std::erase(s->roots_, go);
        std::erase_if(s->objects_, [go](auto& p) { return p.get() == go; });
    }
    go->scene_ = nullptr;
}

// ---- Lookups -----------------------------------------------------------------------------

GameObject* Engine::FindByPath(std::string_view path, bool includeInactive) const {
    // Scenes are searched in order and the first match wins. If a root has the right name but
    // lacks the rest of the path, or the object found is inactive and not wanted, the search goes
    // on.
    const auto [rootName, rest] = SplitRootPath(path);
    for (Scene* s : scenes_->allScenes())
        for (GameObject* r : s->roots())
            if (!r->IsDestroyed() && r->name() == rootName) {
                Transform* t = rest.empty() ? &r->transform() : r->transform().Find(rest);
                if (t && (includeInactive || t->gameObject().activeInHierarchy()))
                    return &t->gameObject();
            }
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (Scene* s : scenes_->allScenes())
        for (auto& go : s->objects())
            if (!go->IsDestroyed() && go->activeInHierarchy() && go->tag() == tag)
                return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Scene* s : scenes_->allScenes())
        for (auto& go : s->objects())
            if (!go->IsDestroyed() && go->activeInHierarchy() && go->tag() == tag)
                out.push_back(go.get());
    return out;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (Scene* s : scenes_->allScenes()) {
        // Iterates over a copy, so `fn` may create or destroy objects. New ones are not visited,
        // and ones destroyed on the way are skipped.
        auto objs = s->objects();
        for (auto& go : objs)
            if (!go->IsDestroyed())
                fn(*go);
    }
}

// ---- Application events -------------------------------------------------------------------

void Engine::Broadcast(const std::function<void(Component&)>& fn) {
    ForEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy())
            return;
        // Copied because a handler may add or remove components. Each is tested just before its
        // call, so one disabled by an earlier handler is left out.
        auto comps = go.components();
        for (auto& c : comps)
            if (c->isActiveAndEnabled())
                fn(*c);
    });
}

void Engine::SendApplicationPause(bool paused) {
    // State is set before the broadcast, so handlers that read it see the new value; focus and
    // quit work the same way.
    app_.isPaused = paused;
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    app_.isFocused = focused;
    Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    // Only records the request and tells the components; nothing is shut down here.
    app_.quitRequested = true;
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

} // namespace qb
