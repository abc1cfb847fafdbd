// town_floor: the town workload on raw Bullet and raw DetourCrowd, with no scene graph.
//
// This is the floor our engine is measured against: the same physics and navigation work
// as bench/town_workload, done by hand with the libraries and flat arrays.
// Usage: town_floor [layout-file] [--double capsules|agents|props|all]
#include "town_workload_layout.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace townbench;

namespace {

// A pair collides when either side's mask holds the other's layer bit.
struct EitherSideFilter : btOverlapFilterCallback {
    // Bullet's default filter needs both sides to agree; one is enough here. A capsule (group 2,
    // mask 3) meets a trigger (group 0, mask 2): 2 & 2 is non-zero, so they pair although 0 & 3 is
    // zero. A static box (1, 1) and a trigger give zero both ways and never pair.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
               (b->m_collisionFilterGroup & a->m_collisionFilterMask);
    }
};

// The bits of a corner's index choose its side on each axis: bit 0 for x, bit 1 for y, bit 2 for
// z. Corner 5 is therefore +x, -y, +z, and the face table below depends on this numbering.
void AppendBox(const Box& b, std::vector<float>& verts, std::vector<int>& tris) {
    // Indices continue after the vertices already present: the second box starts at 8, so its
    // corner 5 is vertex 13.
    int base = int(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        verts.push_back(b.centre[0] + ((i & 1) ? b.half[0] : -b.half[0]));
        verts.push_back(b.centre[1] + ((i & 2) ? b.half[1] : -b.half[1]));
        verts.push_back(b.centre[2] + ((i & 4) ? b.half[2] : -b.half[2]));
    }
    // Counter-clockwise seen from outside (Recast takes upward faces as walkable).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4},
                                     {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                     {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (auto& f : faces)
        for (int v : f)
            tris.push_back(base + v);
}

// Runs the Recast stages by hand on the ground and house boxes and packs the result into a
// single-tile Detour mesh. The caller owns the returned mesh and releases it with dtFreeNavMesh; a
// null result means Detour refused the data.
dtNavMesh* BakeNavMesh(const Layout& layout) {
    std::vector<float> verts;
    std::vector<int> tris;
    AppendBox(layout.ground, verts, tris);
    for (const Box& h : layout.houses)
        AppendBox(h, verts, tris);
    int nv = int(verts.size() / 3), nt = int(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = 0.3f;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = 45.0f;
    // Recast wants these three in whole cells. Height and radius round up so that clearance is
    // never less than the agent needs; climb rounds down so that no step is higher than allowed:
    // 0.4 / 0.2 gives 2 cells.
    cfg.walkableHeight = int(std::ceil(kAgentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(0.4f / cfg.ch));
    cfg.walkableRadius = int(std::ceil(kAgentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: an isolated region under 64 cells, a square of 2.4 by 2.4 world
    // units, is dropped, and regions under 400 cells are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    // The bounds must be known first, since the grid's width and height are derived from them.
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's null area. The marking call writes only the triangles within the slope
    // limit, so steep ones such as house walls stay unwalkable.
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                            areas.data());
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf,
                         cfg.walkableClimb);
    // These filters work on the solid heightfield, so they must precede the compact one. The first
    // makes low obstacles walkable again, and the next two then remove ledges and spans without
    // headroom, including any the first restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcFreeHeightField(hf);
    // Shrinking the walkable area by the agent's radius lets Detour treat an agent as a point. It
    // must happen before the distance field and regions, which are built from what remains.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // The detail mesh samples its heights from the compact heightfield, which is why that is freed
    // only after this call.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                          *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    // A Detour filter passes a polygon only if its flags share a bit with the include flags. Bit 1
    // set here matches setIncludeFlags(1) in main; a polygon left at 0 cannot be entered.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Unlike the Recast settings, these three are in world units, not cells.
    p.walkableHeight = kAgentHeight;
    p.walkableRadius = kAgentRadius;
    p.walkableClimb = 0.4f;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    bool ok = dtCreateNavMeshData(&p, &data, &size);
    // dtCreateNavMeshData copies what it needs into its own buffer, so both meshes can go whether
    // or not it succeeded.
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!ok)
        return nullptr;
    dtNavMesh* nav = dtAllocNavMesh();
    // DT_TILE_FREE_DATA passes the buffer to the mesh, which frees it together with the tile.
    if (dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        dtFreeNavMesh(nav);
        return nullptr;
    }
    return nav;
}

// Stored as each object's user index, so that the contact loop can tell a trigger from the bodies
// without a lookup.
enum class Kind : int { Static, Capsule, Trigger };

} // namespace

// Builds the physics world, then the navigation mesh and crowd, then runs one step function for
// the warm-up and the timed part. The step drives capsules[0] as the player, so the layout needs
// at least one capsule.
int main(int argc, char** argv) {
    Layout layout;
    std::string error;
    if (!ReadArgs(argc, argv, layout, error)) {
        std::fprintf(stderr, "town_floor: %s\n", error.c_str());
        return 1;
    }

    // --- Physics ---------------------------------------------------------------
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    EitherSideFilter filter;
    // The callback has to be in place before any object is added, because adding an object already
    // looks for overlapping pairs.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false); // static boxes never move

    // These vectors own the shapes and objects, while the world keeps bare pointers to them. They
    // are declared after the world and so destroyed before it, which is why main removes the
    // objects at the end.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto addStatic = [&](const Box& b, Kind kind) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half[0], b.half[1], b.half[2])));
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shapes.back().get());
        obj->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                           btVector3(b.centre[0], b.centre[1], b.centre[2])));
        obj->setUserIndex(int(kind));
        // Static objects sleep, as Bullet does for mass-0 bodies: pairs of a static object
        // and a sleeping body then skip the narrow phase.
        obj->setActivationState(ISLAND_SLEEPING);
        if (kind == Kind::Trigger) {
            // Contacts with a trigger are still found and kept in manifolds, but the solver does
            // not push on them. The existing flags are kept because a plain collision object is
            // static by default.
            obj->setCollisionFlags(obj->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(obj.get(), 0, 2);
        } else {
            world.addCollisionObject(obj.get(), 1, 1);
        }
        objects.push_back(std::move(obj));
    };
    addStatic(layout.ground, Kind::Static);
    for (const Box& h : layout.houses)
        addStatic(h, Kind::Static);
    for (const Box& t : layout.triggers)
        addStatic(t, Kind::Trigger);

    // One shape serves all capsules. Bullet's capsule height is only the cylinder between the two
    // sphere centres, so the full height is kCapsuleCylinder plus twice kCapsuleRadius.
    btCapsuleShape capsuleShape(kCapsuleRadius, kCapsuleCylinder);
    btVector3 inertia(0, 0, 0);
    capsuleShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<btRigidBody*> capsules;
    for (const auto& c : layout.capsules) {
        motions.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(c[0], c[1], c[2]))));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), &capsuleShape,
                                                      inertia);
        info.m_friction = 1.0f;
        info.m_linearDamping = 0.1f;
        info.m_angularDamping = 0.1f;
        auto body = std::make_unique<btRigidBody>(info);
        // With no angular response the capsules stay upright whatever they hit.
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setUserIndex(int(Kind::Capsule));
        // Group 2 with mask 3 (1 | 2) meets static boxes and other capsules; triggers are met
        // through their own mask.
        world.addRigidBody(body.get(), 2, 3);
        capsules.push_back(body.get());
        objects.push_back(std::move(body));
    }

    // --- Navigation ------------------------------------------------------------
    dtNavMesh* nav = BakeNavMesh(layout);
    if (!nav) {
        std::fprintf(stderr, "town_floor: navigation mesh bake failed\n");
        return 1;
    }
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(int(layout.agents.size()), kAgentRadius, nav);
    crowd->getEditableFilter(0)->setIncludeFlags(1);
    const dtQueryFilter* navFilter = crowd->getFilter(0);
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    // Half sizes of the search box: a polygon is looked for within 2 units sideways and 4 units up
    // or down.
    const float extents[3] = {2.0f, 4.0f, 2.0f};

    std::vector<AgentTargets> targetGen;
    std::vector<std::array<float, 3>> target(layout.agents.size());
    std::vector<int> agentIdx;
    // Draws up to 16 candidate points and takes the first that lies near the mesh and that the
    // crowd accepts. If none does, the agent's previous target stays.
    auto sendToNext = [&](size_t k) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            auto t = targetGen[k].Next();
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(t.data(), extents, navFilter, &ref, nearest);
            if (ref && crowd->requestMoveTarget(agentIdx[k], ref, nearest)) {
                // The snapped point is stored, not the drawn one, because the arrival test must
                // compare against a place the agent can stand on.
                target[k] = {nearest[0], nearest[1], nearest[2]};
                return;
            }
        }
    };
    for (size_t k = 0; k < layout.agents.size(); ++k) {
        targetGen.emplace_back(int(k), layout.houses);
        dtCrowdAgentParams ap{};
        ap.radius = kAgentRadius;
        ap.height = kAgentHeight;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = kAgentSpeed;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
        // Type 0 selects the first avoidance parameter set, which crowd->init has filled with
        // Detour's defaults.
        ap.obstacleAvoidanceType = 0;
        agentIdx.push_back(crowd->addAgent(layout.agents[k].data(), &ap));
        // The generator and the agent index must both be in their vectors by now, since sendToNext
        // reads them at k.
        sendToNext(k);
    }

    // --- Plain objects turning every frame -------------------------------------
    std::vector<btQuaternion> nodes(layout.nodes.size(), btQuaternion::getIdentity());
    const btQuaternion turn(btVector3(0, 1, 0), kNodeTurn);

    // --- Trigger bookkeeping ---------------------------------------------------
    std::vector<uint64_t> touching, previous;
    long enters = 0, exits = 0;
    // Putting the smaller address first gives a pair the same key whichever body the manifold
    // lists first: 1 and 2 give (1 << 32) ^ 2 in either order.
    auto pairKey = [](const btCollisionObject* a, const btCollisionObject* b) {
        auto x = uint64_t(uintptr_t(a)), y = uint64_t(uintptr_t(b));
        return x < y ? (x << 32) ^ y : (y << 32) ^ x; // unique enough for one run
    };

    long arrivals = 0;
    auto step = [&](int i) {
        // Time comes from the step index, not from a clock, so the player's commanded velocity is
        // the same in each run. That velocity is tangent to a circle of radius kPlayerSpeed /
        // kPlayerOmega; its vertical part is kept so that gravity still acts.
        float t = float(i) * kStep;
        btRigidBody* player = capsules[0];
        btVector3 v = player->getLinearVelocity();
        player->setLinearVelocity(btVector3(-std::sin(kPlayerOmega * t) * kPlayerSpeed, v.y(),
                                            std::cos(kPlayerOmega * t) * kPlayerSpeed));
        // Setting a velocity does not wake a sleeping body, so the player is woken explicitly.
        player->activate();
        // Zero substeps makes Bullet advance once by exactly kStep, without its accumulator or
        // interpolation.
        world.stepSimulation(kStep, 0);

        touching.clear();
        int nm = dispatcher.getNumManifolds();
        for (int m = 0; m < nm; ++m) {
            btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
            auto* a = man->getBody0();
            auto* b = man->getBody1();
            bool trig =
                a->getUserIndex() == int(Kind::Trigger) || b->getUserIndex() == int(Kind::Trigger);
            if (!trig)
                continue;
            // A manifold can exist while the shapes are still apart, and its points may have a
            // positive distance. Only a point at or below zero counts as touching, and the break
            // enters each manifold's pair once.
            for (int c = 0; c < man->getNumContacts(); ++c) {
                if (man->getContactPoint(c).getDistance() <= 0.0f) {
                    touching.push_back(pairKey(a, b));
                    break;
                }
            }
        }
        std::sort(touching.begin(), touching.end());
        // Merges the two sorted lists: a key only in previous is an exit, a key only in touching
        // is an enter, and a shared key is neither. With previous {3, 7} and touching {7, 9}, 3
        // exits, 7 stays and 9 enters.
        size_t p = 0, q = 0;
        while (p < previous.size() || q < touching.size()) {
            if (q == touching.size() || (p < previous.size() && previous[p] < touching[q])) {
                ++exits;
                ++p;
            } else if (p == previous.size() || touching[q] < previous[p]) {
                ++enters;
                ++q;
            } else {
                ++p;
                ++q;
            }
        }
        // The current list becomes the previous one for the next step, and the old storage is
        // reused after the clear.
        std::swap(touching, previous);

        crowd->update(kStep, nullptr);
        for (size_t k = 0; k < agentIdx.size(); ++k) {
            const dtCrowdAgent* ag = crowd->getAgent(agentIdx[k]);
            // Arrival is judged on the ground plane only, and squared distances avoid a square
            // root.
            float dx = ag->npos[0] - target[k][0], dz = ag->npos[2] - target[k][2];
            if (dx * dx + dz * dz < kArrivalDistance * kArrivalDistance) {
                ++arrivals;
                sendToNext(k);
            }
        }

        // Multiplying on the left adds one more fixed turn about the y axis to each node.
        for (auto& n : nodes)
            n = turn * n;
    };

    for (int i = 0; i < kWarmupSteps; ++i)
        step(i);
    // Saved so that the report can show the timed part's triggers separately; the arrivals figure
    // has no such split and includes the warm-up.
    long entersWarm = enters, exitsWarm = exits;
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = ThreadCpuMicros();
    RunTimedSteps(kWarmupSteps, kTimedSteps, step);
    auto t1 = std::chrono::steady_clock::now();
    double cpuUs = (ThreadCpuMicros() - cpu0) / kTimedSteps;
    double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kTimedSteps;

    btVector3 pp = capsules[0]->getWorldTransform().getOrigin();
    std::printf("RESULT us_per_step=%.1f steps=%d\n", us, kTimedSteps);
    std::printf("layout capsules=%zu agents=%zu props=%zu\n", layout.capsules.size(),
                layout.agents.size(), layout.nodes.size());
    std::printf("cpu_us_per_step=%.1f (thread CPU time: unaffected by other programs' load)\n",
                cpuUs);
    // getAngle gives the whole rotation angle, which serves as the yaw because the nodes turn only
    // about y.
    std::printf("trigger_enter=%ld trigger_exit=%ld (timed: %ld/%ld) agent_arrivals=%ld "
                "player=(%.2f, %.2f, %.2f) node0_yaw=%.3f\n",
                enters, exits, enters - entersWarm, exits - exitsWarm, arrivals, pp.x(), pp.y(),
                pp.z(), nodes.empty() ? 0.0 : double(nodes[0].getAngle()));

    for (auto& o : objects)
        world.removeCollisionObject(o.get());
    // The crowd and its query refer to the mesh, so the crowd is freed first.
    dtFreeCrowd(crowd);
    dtFreeNavMesh(nav);
    return 0;
}
