// NavigationSystem: bake on scene load, agent and obstacle synchronisation, crowd stepping.
#include "engine/navigation/NavigationSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RefList.h"
#include "engine/core/Resources.h"
#include "engine/core/Threads.h"
#include "engine/navigation/NavCache.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavPrebake.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace qb {

// Turns the static colliders of the running scene into a walkable mesh in world_, then keeps the
// navigation components and that mesh in step. Preparing a scene may start a bake ahead of time;
// activating it calls Bake, which takes that result, else a cache file, else bakes on the spot,
// and then places the registered agents and obstacles. After that each fixed step passes component
// changes to world_, advances it and writes positions and headings back to the transforms. The ids
// kept in the components belong to the current mesh alone, so they are reset whenever it is
// replaced.
QB_ENGINE_SYSTEM(NavigationSystem, 200);

NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) {}

// Components can outlive the system, so their back pointers and ids are cleared here; otherwise
// they would call into a destroyed world.
NavigationSystem::~NavigationSystem() {
    prebake_.reset();
    for (auto& r : agents_)
        if (NavMeshAgent* a = r.Get()) {
            a->id_ = nav::kNoAgent;
            a->system_ = nullptr;
        }
    for (auto& r : obstacles_)
        if (NavMeshObstacle* o = r.Get()) {
            o->carved_ = nav::kNoObstacle;
            o->system_ = nullptr;
        }
}

// Needs a running engine with this module linked in; both are checked by assert only.
NavigationSystem& NavigationSystem::Current() {
    Engine* e = Engine::Current();
    assert(e && "no engine is running: create an Engine before using navigation");
    NavigationSystem* s = e->GetSystem<NavigationSystem>();
    assert(s && "the navigation module is not linked into this program");
    return *s;
}

// --- Bake ---------------------------------------------------------------------------------

namespace {

/// Adds one static collider's shape to the soup (round shapes by their bounds).
void AddCollider(const Collider& c, nav::TriangleSoup& soup) {
    const Transform& t = c.transform();
    physics::ShapeDef d = c.ShapeDefinition();
    // Mirrored objects have negative scale, which would give negative half extents.
    Vec3 s = glm::abs(t.lossyScale());
    switch (d.type) {
    case physics::ShapeType::Box:
        // Half extents are size times scale, halved: size 2 at scale 3 gives 3. The turn is passed
        // separately, so the box stays a box.
        soup.AddBox(t.TransformPoint(d.centre), d.size * s * 0.5f, t.rotation());
        break;
    case physics::ShapeType::Mesh:
        if (d.mesh) {
            // Mesh indices count from the mesh's own first vertex, so they are shifted by what the
            // soup already holds: with 8 vertices in it, index 2 becomes 10.
            uint32_t base = uint32_t(soup.vertices.size());
            for (const Vec3& v : d.mesh->vertices)
                soup.vertices.push_back(t.TransformPoint(v));
            // An index beyond the mesh's vertices is replaced by its first vertex instead of being
            // skipped, which keeps the indices in groups of three.
            for (uint32_t i : d.mesh->indices)
                soup.indices.push_back(i < d.mesh->vertices.size() ? base + i : base);
        }
        break;
    default: {
        // The bounds are already in world space and aligned to the axes, so no rotation or scale
        // is applied; a sphere blocks its whole enclosing cube.
        Bounds b = c.bounds();
        soup.AddBox(b.center, b.extents);
        break;
    }
    }
}

/// The bake settings and layer mask of a scene's surface (nullptr: the defaults).
void SurfaceSettings(const NavMeshSurface* surf, nav::BakeSettings& s, uint32_t& mask) {
    mask = 0xFFFFFFFFu;
    if (surf) {
        s.agentRadius = surf->agentRadius;
        s.agentHeight = surf->agentHeight;
        s.maxSlope = surf->maxSlope;
        s.stepHeight = surf->stepHeight;
        mask = uint32_t(surf->layerMask);
        // A surface cell size of 0 or less means a third of the agent radius, but at least 0.1:
        // radius 0.6 gives 0.2, radius 0.2 gives 0.1.
        s.cellSize = surf->cellSize > 0 ? surf->cellSize : std::max(0.1f, surf->agentRadius / 3.0f);
    } else {
        s.cellSize = std::max(0.1f, s.agentRadius / 3.0f);
    }
    // Cells are half as high as they are wide, down to 0.05: a cell size of 0.2 gives 0.1.
    s.cellHeight = std::max(0.05f, s.cellSize * 0.5f);
}

/// Active in its tree, read from the flags themselves (an object built asleep has not
/// worked out activeInHierarchy yet).
bool ActiveInTree(const GameObject& go) {
    // One inactive ancestor is enough to switch the object off, so the walk goes up to the root.
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf())
            return false;
    return true;
}

/// A collider moves with a body when a Rigidbody sits on its object or above it.
bool OnABody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Rigidbody>())
            return true;
    return false;
}

void LogEntries(const std::vector<LogEntry>& lines) {
    for (const LogEntry& e : lines) {
        if (e.level == LogLevel::Info)
            Log::Info(e.text);
        else if (e.level == LogLevel::Warning)
            Log::Warning(e.text);
        else
            Log::Error(e.text);
    }
}

} // namespace

bool NavigationSystem::Bake(std::string_view cacheKey) {
    // Starts from the defaults, since a surface sets only some of the fields; tile size and the
    // agent and obstacle limits stay as they are.
    nav::BakeSettings s;
    uint32_t mask = 0;
    SurfaceSettings(engine_.FindObjectOfType<NavMeshSurface>(), s, mask);
    return Bake(s, mask, cacheKey);
}

// False means there is no mesh afterwards; the components then keep empty ids until a later bake
// succeeds.
bool NavigationSystem::Bake(const nav::BakeSettings& settings, uint32_t layerMask,
                            std::string_view cacheKey) {
    auto t0 = std::chrono::steady_clock::now();
    nav::TriangleSoup soup;
    for (Collider* c : engine_.FindObjectsOfType<Collider>()) {
        // Things that move with a body, and triggers, must not leave a permanent shape in the
        // mesh.
        if (!c->enabled() || c->isTrigger || c->attachedRigidbody())
            continue;
        if (!((layerMask >> c->gameObject().layer()) & 1u))
            continue;
        AddCollider(*c, soup);
    }
    // Old cuts and agents belong to the old mesh.
    for (auto& r : obstacles_)
        if (NavMeshObstacle* o = r.Get())
            o->carved_ = nav::kNoObstacle;
    for (auto& r : agents_)
        if (NavMeshAgent* a = r.Get())
            a->id_ = nav::kNoAgent;
    // The 0 for an empty key is never compared: the prebake, cache load and cache save are all
    // skipped without a key.
    const uint64_t fingerprint = cacheKey.empty() ? 0 : nav::NavWorld::Fingerprint(soup, settings);
    bool prebakeOk = false;
    // True means the prebake settled the matter, even when it failed: it worked from the same
    // fingerprint, so baking again here would only repeat it.
    if (TakePrebake(cacheKey, fingerprint, prebakeOk)) {
        if (!prebakeOk)
            return false;
        PlaceAllOnMesh();
        return true;
    }
    std::string from;
    const bool cached = !cacheKey.empty() && LoadCached(cacheKey, fingerprint, settings, from);
    if (!cached) {
        FrameStats::Span span("navigation bake");
        std::string error;
        if (!world_.Bake(soup, settings, error)) {
            Log::Warning("Navigation mesh not built: " + error);
            return false;
        }
    }
    // The time covers gathering colliders and looking through the caches, not just the bake.
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string polygons =
        std::to_string(world_.PolygonCount()) + " polygons in " + std::to_string(int(ms)) + " ms";
    if (cached) {
        Log::Info("Navigation mesh loaded: " + polygons + " from " + from);
    } else {
        Log::Info("Navigation mesh built: " + polygons);
        if (!cacheKey.empty())
            SaveCached(cacheKey, fingerprint);
    }
    PlaceAllOnMesh();
    return true;
}

// Run after a mesh change, with the ids already reset: each agent gets a new id, and each obstacle
// that wants carving is cut afresh.
void NavigationSystem::PlaceAllOnMesh() {
    for (auto& r : agents_)
        if (NavMeshAgent* a = r.Get())
            Place(*a);
    for (auto& r : obstacles_)
        if (NavMeshObstacle* o = r.Get())
            SyncObstacle(*o);
}

bool NavigationSystem::LoadCached(std::string_view cacheKey, uint64_t fingerprint,
                                  const nav::BakeSettings& settings, std::string& from) {
    // The content root is tried before the cache folder, and the first file that loads wins. A bad
    // file is never fatal: the search moves on and in the end the caller bakes.
    const std::string name = nav::CacheFileName(cacheKey);
    for (const std::string& folder :
         {engine_.resources().contentRoot(), engine_.def().cacheFolder}) {
        // An empty folder would turn the path into one starting at the file system root.
        if (folder.empty())
            continue;
        const std::string path = folder + "/navmesh/" + name;
        std::vector<uint8_t> payload;
        std::string why;
        switch (nav::ReadCacheFile(path, fingerprint, payload, why)) {
        case nav::CacheRead::Missing:
            continue;
        case nav::CacheRead::Stale:
            Log::Info("Navigation cache " + path + " is out of date (" + why + ")");
            continue;
        case nav::CacheRead::Damaged:
            Log::Warning("Navigation cache " + path + " ignored: " + why);
            continue;
        // This break leaves only the switch and goes on to load the payload, while the continue in
        // the other cases moves to the next folder.
        case nav::CacheRead::Hit:
            break;
        }
        if (world_.LoadBaked(payload, settings, why)) {
            from = path;
            return true;
        }
        // The failed load has also dropped the mesh in world_; the next folder or the caller's
        // bake has to supply a new one.
        Log::Warning("Navigation cache " + path + " ignored: " + why);
    }
    return false;
}

// A failed write costs only a warning, as the mesh in memory is already usable.
void NavigationSystem::SaveCached(std::string_view cacheKey, uint64_t fingerprint) {
    const std::string& folder = engine_.def().cacheFolder;
    if (folder.empty())
        return;
    const std::string path = folder + "/navmesh/" + nav::CacheFileName(cacheKey);
    std::string error;
    if (!nav::WriteCacheFile(path, fingerprint, world_.SaveBaked(), error))
        Log::Warning("Navigation cache " + path + " not saved: " + error);
}

// Returns true when the job's outcome is to be used, with ok telling whether it produced a mesh.
// On false, ok is untouched and the caller goes on to the cache.
bool NavigationSystem::TakePrebake(std::string_view cacheKey, uint64_t fingerprint, bool& ok) {
    if (!prebake_)
        return false;
    // Moved out first, so that every return below gets rid of the job and no result is used twice.
    std::unique_ptr<nav::PrebakeJob> job = std::move(prebake_);
    if (!job->done() || cacheKey.empty() || cacheKey != prebakeScene_)
        return false; // another scene's, or still running: dropped (its thread stops)
    LogEntries(job->TakeLog());
    // Objects may have moved or changed between preparing the scene and waking it; the fingerprint
    // catches that.
    if (job->fingerprint() != fingerprint) {
        Log::Info("Navigation mesh made in the background is for other geometry than the "
                  "scene woke with; baking again");
        return false;
    }
    std::unique_ptr<nav::NavWorld> world = job->TakeWorld();
    ok = world != nullptr;
    // The swap hands the old mesh to the job's world, which is destroyed on return. A failed job
    // clears the mesh instead, as a failed bake would.
    if (ok)
        world_.Swap(*world);
    else
        world_.Clear();
    return true;
}

void NavigationSystem::OnScenePrepare(Scene& scene) {
    prebake_.reset();
    // TakePrebake compares this with the cache key, which OnSceneActivated also takes from the
    // scene name.
    prebakeScene_ = scene.name();
    const NavMeshSurface* surface = nullptr;
    bool agents = false;
    for (const auto& go : scene.objects())
        if (!go->IsDestroyed() && ActiveInTree(*go)) {
            // The first surface found supplies the settings; the loop still goes on to the end to
            // look for agents.
            if (!surface)
                surface = go->GetComponent<NavMeshSurface>();
            agents = agents || go->GetComponent<NavMeshAgent>();
        }
    if (!surface && !agents)
        return; // no mesh wanted, unless woken components ask for one (baked then)
    nav::PrebakeJob::Def def;
    uint32_t mask = 0;
    SurfaceSettings(surface, def.settings, mask);
    // The colliders the bake will see once the scene is awake: this scene's and those that
    // survive scene loads, in the order a lookup lists them.
    for (Scene* s : {&scene, &engine_.scenes().persistentScene()})
        for (const auto& go : s->objects()) {
            // These tests mirror the ones in Bake, but read flags and parents directly because the
            // scene is still asleep. If the two drift apart, the fingerprints differ and the
            // prebake is wasted.
            if (go->IsDestroyed() || !ActiveInTree(*go) || !((mask >> go->layer()) & 1u))
                continue;
            for (Collider* c : go->GetComponents<Collider>())
                if (c->enabled() && !c->isTrigger && !OnABody(*c))
                    AddCollider(*c, def.soup);
        }
    def.fingerprint = nav::NavWorld::Fingerprint(def.soup, def.settings);
    const std::string name = nav::CacheFileName(scene.name());
    // Same folders in the same order as LoadCached, so the job finds the file that Bake would
    // find.
    for (const std::string& folder : {engine_.resources().contentRoot(), engine_.def().cacheFolder})
        if (!folder.empty())
            def.cachePaths.push_back(folder + "/navmesh/" + name);
    if (!engine_.def().cacheFolder.empty())
        def.savePath = engine_.def().cacheFolder + "/navmesh/" + name;
    // Without threads the job advances only when PrepareStep drives it.
    prebake_ = std::make_unique<nav::PrebakeJob>(std::move(def), kHasThreads);
}

// Returns 1 when nothing is left to wait for, which includes having no job and a job that failed.
float NavigationSystem::PrepareStep(bool wait) {
    if (!prebake_)
        return 1;
    if (wait) {
        prebake_->Wait();
    } else if (!kHasThreads) {
        // Without threads the bake shares the frame: a slice that leaves the frame its time.
        FrameStats::Span span("navigation bake");
        prebake_->Step(8.0);
    }
    // Held below 1 because progress may be full before the job is done, and 1 tells the caller to
    // go on.
    if (!prebake_->done())
        return std::min(prebake_->progress(), 0.99f);
    LogEntries(prebake_->TakeLog()); // said once, when it is done
    return 1;
}

void NavigationSystem::OnSceneActivated(Scene& scene) {
    if (engine_.FindObjectOfType<NavMeshSurface>() || engine_.FindObjectOfType<NavMeshAgent>())
        Bake(scene.name());
}

// --- Registration ---------------------------------------------------------------------------

void NavigationSystem::AddAgent(NavMeshAgent& a) {
    // Registering before a mesh exists is fine: the id stays empty and SyncAgent places the agent
    // once there is one.
    a.system_ = this;
    AddRef(agents_, &a);
    Place(a);
}

void NavigationSystem::RemoveAgent(NavMeshAgent& a) {
    world_.RemoveAgent(a.id_);
    a.id_ = nav::kNoAgent;
    RemoveRef(agents_, &a, false);
}

// Gives the agent a fresh entry in the crowd at its transform's position. The new entry knows
// nothing of the old path, so an unfinished destination is asked for again.
void NavigationSystem::Place(NavMeshAgent& a) {
    world_.RemoveAgent(a.id_);
    a.applied_ = a.Params();
    // The transform sits baseOffset above the mesh: at height 1 with an offset of 1, the agent is
    // placed at height 0.
    Vec3 p = a.transform().position() - Vec3(0, a.baseOffset, 0);
    a.id_ = world_.AddAgent(p, a.applied_);
    // The last written position no longer counts; comparing against it would make SyncAgent place
    // the agent again.
    a.written_ = false;
    if (a.id_ != nav::kNoAgent && a.wantsPath_ && !a.arrived_) {
        // A stopped agent is held, but its destination stays stored in the component.
        if (a.isStopped_)
            world_.Halt(a.id_);
        else
            world_.SetDestination(a.id_, a.destination_);
    }
}

void NavigationSystem::AddObstacle(NavMeshObstacle& o) {
    o.system_ = this;
    AddRef(obstacles_, &o);
    SyncObstacle(o);
}

void NavigationSystem::RemoveObstacle(NavMeshObstacle& o) {
    Uncarve(o);
    RemoveRef(obstacles_, &o, false);
}

// --- Obstacles --------------------------------------------------------------------------------

void NavigationSystem::Carve(NavMeshObstacle& o) {
    const Transform& t = o.transform();
    Vec3 s = glm::abs(t.lossyScale());
    Quat q = t.rotation();
    // The tile cache turns boxes about the vertical only: keep the yaw.
    Vec3 f = q * Vec3(0, 0, 1);
    // Yaw is the heading of the turned forward axis, with 0 along +Z: forward (1, 0, 0) gives a
    // quarter turn. Pitch and roll are lost.
    float yaw = std::atan2(f.x, f.z);
    if (o.shape == NavMeshObstacleShape::Box) {
        o.carved_ = world_.AddBoxObstacle(t.TransformPoint(o.center), o.size * s * 0.5f, yaw);
    } else {
        // A cylinder must stay round, so the larger horizontal scale wins: radius 0.5 at scale 1
        // by 2 gives 1.
        float r = o.radius * std::max(s.x, s.z);
        float h = o.height * s.y;
        // The world wants the bottom centre, so half the height is taken off: centre at 1 with
        // height 2 gives 0.
        o.carved_ =
            world_.AddCylinderObstacle(t.TransformPoint(o.center) - Vec3(0, h * 0.5f, 0), r, h);
    }
    // SyncObstacle measures later movement against the pose stored here.
    o.carvedAt_ = t.position();
    o.carvedRot_ = q;
}

void NavigationSystem::Uncarve(NavMeshObstacle& o) {
    if (o.carved_ != nav::kNoObstacle)
        world_.RemoveObstacle(o.carved_);
    o.carved_ = nav::kNoObstacle;
}

// Brings the cut in line with the component: removes it, makes it, or remakes it after enough
// movement. Does nothing without a mesh; PlaceAllOnMesh calls it again after a bake.
void NavigationSystem::SyncObstacle(NavMeshObstacle& o) {
    if (!world_.HasMesh())
        return;
    bool want = o.carving && o.isActiveAndEnabled();
    if (!want) {
        Uncarve(o);
        return;
    }
    if (o.carved_ == nav::kNoObstacle) {
        Carve(o);
        return;
    }
    const Transform& t = o.transform();
    // Measured from the pose at the last cut, not the last step, so slow drift adds up until it
    // passes the threshold.
    bool moved = glm::length(t.position() - o.carvedAt_) > o.carvingMoveThreshold;
    // The absolute value is needed because q and -q are the same rotation. The dot product is the
    // cosine of half the angle, so 0.9999 allows about 1.6 degrees.
    bool turned = std::abs(glm::dot(t.rotation(), o.carvedRot_)) < 0.9999f;
    if (moved || turned) {
        // The old cut goes first: Carve overwrites carved_, and its handle would be lost.
        Uncarve(o);
        Carve(o);
    }
}

// --- Agents -----------------------------------------------------------------------------------

void NavigationSystem::SyncAgent(NavMeshAgent& a) {
    if (a.id_ == nav::kNoAgent) {
        if (world_.HasMesh())
            Place(a); // may have been off the mesh, or the mesh is new
        return;
    }
    nav::AgentParams p = a.Params();
    if (p.radius != a.applied_.radius || p.height != a.applied_.height ||
        p.speed != a.applied_.speed || p.acceleration != a.applied_.acceleration) {
        world_.SetAgentParams(a.id_, p);
        a.applied_ = p;
    }
    // Someone moved the object: the agent follows.
    if (a.written_ && glm::length(a.transform().position() - a.writtenPosition_) > 0.01f)
        Place(a);
}

void NavigationSystem::OnFixedStep(float dt) {
    // Obstacles and agents are synchronised before the update, so that this step's tiles and
    // steering already reflect their changes.
    for (size_t i = 0; i < obstacles_.size(); ++i)
        if (NavMeshObstacle* o = obstacles_[i].Get())
            SyncObstacle(*o);
    for (size_t i = 0; i < agents_.size(); ++i)
        if (NavMeshAgent* a = agents_[i].Get())
            SyncAgent(*a);
    if (!world_.HasMesh())
        return;
    world_.Update(dt);
    for (auto& r : agents_) {
        NavMeshAgent* a = r.Get();
        if (!a || a->id_ == nav::kNoAgent)
            continue;
        // A pending path has to be waited for, as a remaining distance of 0 could mean there is no
        // path yet rather than arrival.
        if (a->wantsPath_ && !a->arrived_ && !a->isStopped_ && !world_.PathPending(a->id_)) {
            float left = world_.RemainingDistance(a->id_);
            // With a stopping distance of 0 the agent might never get exactly there, so 5 cm
            // counts as arrival.
            if (left <= std::max(a->stoppingDistance, 0.05f)) {
                // Keeps the arrival from being handled again each step, and keeps Place from
                // sending the agent off once more.
                a->arrived_ = true;
                world_.Halt(a->id_);
            }
        }
        Transform& t = a->transform();
        if (a->updatePosition) {
            t.SetPosition(world_.Position(a->id_) + Vec3(0, a->baseOffset, 0));
            // Read back rather than reusing the sum, since going through a parent's transform can
            // round it; SyncAgent takes a difference of over 1 cm as a move by someone else.
            a->writtenPosition_ = t.position();
            a->written_ = true;
        }
        Vec3 v = world_.Velocity(a->id_);
        // Below about 0.01 m/s (the square is compared) the direction is mostly noise, so the
        // heading is left alone.
        if (a->updateRotation && v.x * v.x + v.z * v.z > 1e-4f) {
            float want = std::atan2(v.x, v.z);
            Vec3 f = t.rotation() * Vec3(0, 0, 1);
            float have = std::atan2(f.x, f.z);
            // Wraps the difference to the shorter way round: from -170 to 170 degrees is 340,
            // which becomes -20.
            float diff = std::remainder(want - have, 2.0f * 3.14159265f);
            // Limits the turn of one step: 120 degrees per second at a dt of 0.02 allows 2.4
            // degrees.
            float maxTurn = glm::radians(a->angularSpeed) * dt;
            float turn = std::clamp(diff, -maxTurn, maxTurn);
            // Built from yaw alone, so the agent is set upright and any pitch or roll is dropped.
            t.SetRotation(glm::angleAxis(have + turn, Vec3(0, 1, 0)));
        }
    }
}

} // namespace qb
