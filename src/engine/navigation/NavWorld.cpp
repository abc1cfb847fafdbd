// NavWorld on Recast, Detour, DetourTileCache and DetourCrowd.
//
// Sections: tile-cache plumbing · bake · saved bakes · queries · agents · obstacles · stepping.
#include "engine/navigation/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace qb::nav {

// --- Tile-cache plumbing ---------------------------------------------------------------

namespace {

// The one polygon flag in use. WalkableFlags sets it, and both the query filter and the crowd's
// own filter must include it, or the polygons are not found.
constexpr unsigned short kWalkFlag = 1;
// Limits how many stacked floors a tile keeps; it also sizes the tile tables in InitMesh and
// bounds the tile indices CheckLayer accepts, so these stay in step.
constexpr int kLayersPerTile = 4;
constexpr float kMaxSimplificationError = 1.3f;

// The tile cache wants a compressor but ships none; tiles are small, keep them plain.
struct PassThroughCompressor : dtTileCacheCompressor {
    // Output is as long as the input, so this bound is exact and compress fits whenever the buffer
    // was sized by it.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxSize, int* compressedSize) override {
        if (bufferSize > maxSize)
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, size_t(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize)
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, size_t(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Polygon flags default to 0, which hides a polygon from every query: mark walkable ones.
struct WalkableFlags : dtTileCacheMeshProcess {
    // The tile cache calls this each time it builds a mesh tile, so tiles rebuilt after an
    // obstacle change get their flags again too.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i)
            polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkFlag : 0;
    }
};

/// The grid a bake lays its tiles on: what a saved bake needs to rebuild the same mesh.
struct TileGrid {
    // SaveBaked writes this struct as raw bytes and LoadBaked reads it back the same way, so
    // changing a field changes the file format and calls for a new kBakeVersion.
    float orig[3] = {0, 0, 0};
    float cs = 0, ch = 0;
    int tileSize = 0, tw = 0, th = 0;
};

} // namespace

// Owns the Detour objects. The tile cache holds pointers to compressor, meshProcess and allocator,
// so these must keep their address while it lives; they do, because Swap exchanges pointers to
// Impl and never moves an Impl.
struct NavWorld::Impl {
    PassThroughCompressor compressor;
    WalkableFlags meshProcess;
    dtTileCacheAlloc allocator;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    TileGrid grid;
    float maxAgentRadius = 0.5f;
    // Sized like the crowd in FinishMesh, so an index that Agent accepts is also valid here and in
    // hasTarget.
    std::vector<Vec3> targets; // by crowd index
    std::vector<bool> hasTarget;
    /// A bake in steps under way: its inputs and the next tile to rasterise.
    struct PendingBake {
        std::vector<float> verts;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        std::vector<TriangleSoup::Solid> solids;
        rcConfig cfg{};
        int next = 0; ///< tiles done, row by row
    };
    std::unique_ptr<PendingBake> pending;

    Impl() { filter.setIncludeFlags(kWalkFlag); }
    ~Impl() { Free(); }
    // Serves as both destructor and reset. The crowd and the query refer to the mesh, so they go
    // first, and the pointers are nulled so that a second call does nothing.
    void Free() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        cache = nullptr;
        mesh = nullptr;
        targets.clear();
        hasTarget.clear();
        pending.reset();
    }
    // The gate for agent ids: a negative id, one past the crowd's size or one whose slot is
    // inactive gives nullptr, which callers turn into a neutral result.
    const dtCrowdAgent* Agent(AgentId a) const {
        if (!crowd || a < 0 || a >= crowd->getAgentCount())
            return nullptr;
        const dtCrowdAgent* ag = crowd->getAgent(a);
        return ag && ag->active ? ag : nullptr;
    }
    // Half-extents of the box searched when a point is snapped to the mesh: with maxAgentRadius
    // 0.5 it reaches 2 m to each side and 2 m up and down.
    Vec3 Extents() const { return Vec3(maxAgentRadius * 2 + 1, 2.0f, maxAgentRadius * 2 + 1); }
};

void TriangleSoup::AddBox(Vec3 c, Vec3 h, Quat q) {
    // Indices of the new box start after the vertices already present, so boxes can be appended to
    // a soup that holds other geometry.
    uint32_t base = uint32_t(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs of x, y and z: i = 5 (binary 101) gives the corner (+x,
        // -y, +z), and the face table relies on this numbering.
        Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(c + q * corner);
    }
    // Counter-clockwise seen from outside; Recast takes upward faces as walkable.
    static const uint32_t faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4},
                                          {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                          {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (auto& f : faces)
        for (uint32_t v : f)
            indices.push_back(base + v);
    // The volume is kept beside the triangles because a surface alone can't tell BuildTileLayers
    // which floors lie inside the box.
    solids.push_back({c, h, q});
}

NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

bool NavWorld::HasMesh() const {
    // The mesh object exists from BeginBake on, but the query and the crowd only from FinishMesh,
    // so a pending bake does not count as a mesh.
    return impl_->mesh != nullptr && !impl_->pending;
}
void NavWorld::Clear() {
    impl_->Free();
}

// --- Bake --------------------------------------------------------------------------------

namespace {

/// Rasterises one tile of the soup into compressed tile-cache layers.
bool BuildTileLayers(rcContext& ctx, const rcConfig& base, const float* verts, int nv,
                     const int* tris, const unsigned char* areas, int nt,
                     const std::vector<TriangleSoup::Solid>& solids, int tx, int ty,
                     dtTileCacheCompressor& comp,
                     std::vector<std::pair<unsigned char*, int>>& out) {
    rcConfig cfg = base;
    const float tcs = float(cfg.tileSize) * cfg.cs;
    // The tile's square is widened by the border so that filtering and erosion near its edge see
    // the neighbouring ground. With tileSize 48, cs 0.25 and border 5, tile 1 covers 12 to 24 and
    // is built from 10.75 to 25.25, which is 58 cells.
    cfg.bmin[0] = base.bmin[0] + float(tx) * tcs - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] = base.bmin[2] + float(ty) * tcs - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = base.bmin[0] + float(tx + 1) * tcs + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] = base.bmin[2] + float(ty + 1) * tcs + float(cfg.borderSize) * cfg.cs;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> hf(rcAllocHeightfield(),
                                                                rcFreeHeightField);
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Each tile is given the whole soup; Recast clips the triangles to the heightfield's bounds.
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas, nt, *hf, cfg.walkableClimb))
        return false;
    // This filter can turn a low step beside walkable ground walkable again, so it runs before the
    // two that take away ledges and spaces too low to stand in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(
        rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return false;
    // Floors inside solid boxes (below their tops) are not walkable.
    for (const TriangleSoup::Solid& b : solids) {
        Vec3 up = b.rotation * Vec3(0, 1, 0);
        // 0.99 allows a lean of about 8 degrees. Turning about the vertical axis leaves up.y at 1,
        // so boxes that are merely yawed are handled below.
        if (up.y < 0.99f)
            continue; // tilted boxes: their surfaces alone decide
        float poly[12];
        // The corners run round the outline, not in AddBox's bit order, because Recast expects a
        // polygon's vertices in sequence.
        const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
        float minx = 1e30f, maxx = -1e30f, minz = 1e30f, maxz = -1e30f;
        for (int k = 0; k < 4; ++k) {
            Vec3 c =
                b.centre + b.rotation * Vec3(sx[k] * b.halfExtents.x, 0, sz[k] * b.halfExtents.z);
            poly[k * 3] = c.x;
            poly[k * 3 + 1] = c.y;
            poly[k * 3 + 2] = c.z;
            minx = std::min(minx, c.x), maxx = std::max(maxx, c.x);
            minz = std::min(minz, c.z), maxz = std::max(maxz, c.z);
        }
        if (maxx < cfg.bmin[0] || minx > cfg.bmax[0] || maxz < cfg.bmin[2] || minz > cfg.bmax[2])
            continue;
        float top = b.centre.y + b.halfExtents.y * up.y;
        float bottom = b.centre.y - b.halfExtents.y * up.y;
        // The marked range ends a little under the top so that the top itself stays walkable: with
        // top 3 and ch 0.2 it ends at 2.6. It starts one cell below the bottom, to catch the floor
        // the box stands on.
        rcMarkConvexPolyArea(&ctx, poly, 4, bottom - cfg.ch, top - std::max(2 * cfg.ch, 0.05f),
                             RC_NULL_AREA, *chf);
    }
    // Erosion follows the marking so that agents also keep their radius away from the areas just
    // blanked out, not only from the mesh's outer edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return false;
    std::unique_ptr<rcHeightfieldLayerSet, void (*)(rcHeightfieldLayerSet*)> lset(
        rcAllocHeightfieldLayerSet(), rcFreeHeightfieldLayerSet);
    // Splits floors that lie above one another into separate layers and leaves out the border
    // cells, which served only the steps above.
    if (!rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset))
        return false;
    // Layers beyond the limit are dropped, since the tile tables have no room for them.
    for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header holds sizes in single bytes; the layer is tileSize cells wide, and BeginBake
        // caps that at 240.
        header.width = (unsigned char)layer.width;
        header.height = (unsigned char)layer.height;
        header.minx = (unsigned char)layer.minx;
        header.maxx = (unsigned char)layer.maxx;
        header.miny = (unsigned char)layer.miny;
        header.maxy = (unsigned char)layer.maxy;
        header.hmin = (unsigned short)layer.hmin;
        header.hmax = (unsigned short)layer.hmax;
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &size)))
            return false;
        // The buffer now belongs to the caller. When a later layer fails, those already in out are
        // still there for BakeSome to free.
        out.emplace_back(data, size);
    }
    return true;
}

} // namespace

namespace {

/// Sets up an empty tile cache and navigation mesh on `grid`.
bool InitMesh(NavWorld::Impl& I, const TileGrid& g, const BakeSettings& s, std::string& error) {
    // Shared by fresh and saved bakes, so both lay their tiles on the same kind of grid. On
    // failure it may leave a half-built cache or mesh in I, which the caller must release with
    // Free.
    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, g.orig);
    tcp.cs = g.cs;
    tcp.ch = g.ch;
    tcp.width = g.tileSize;
    tcp.height = g.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.stepHeight;
    tcp.maxSimplificationError = kMaxSimplificationError;
    tcp.maxTiles = g.tw * g.th * kLayersPerTile;
    tcp.maxObstacles = std::max(1, s.maxObstacles);
    I.cache = dtAllocTileCache();
    if (!I.cache ||
        dtStatusFailed(I.cache->init(&tcp, &I.allocator, &I.compressor, &I.meshProcess))) {
        error = "tile cache initialisation failed";
        return false;
    }
    dtNavMeshParams np{};
    dtVcopy(np.orig, g.orig);
    np.tileWidth = float(g.tileSize) * g.cs;
    np.tileHeight = float(g.tileSize) * g.cs;
    // Tile and polygon numbers share 22 bits of a polygon reference. A 10 × 10 grid needs 400
    // slots, rounded up to 512 or 9 bits, which leaves 13 bits or 8192 polygons per tile; the cap
    // of 14 bits keeps at least 256.
    int tileBits = std::min(int(dtIlog2(dtNextPow2(unsigned(g.tw * g.th * kLayersPerTile)))), 14);
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    I.mesh = dtAllocNavMesh();
    if (!I.mesh || dtStatusFailed(I.mesh->init(&np))) {
        error = "navigation mesh initialisation failed";
        return false;
    }
    I.grid = g;
    return true;
}

} // namespace

bool NavWorld::Bake(const TriangleSoup& soup, const BakeSettings& s, std::string& error) {
    if (!BeginBake(soup, s, error))
        return false;
    // Budget 0 means no pause, so one call does all the tiles. BeginBake has cleared error, so any
    // text in it afterwards comes from this bake.
    while (!BakeSome(0, error)) {
    }
    return error.empty();
}

bool NavWorld::BeginBake(const TriangleSoup& soup, const BakeSettings& s, std::string& error) {
    Impl& I = *impl_;
    // The old mesh goes first, even if the new input is then refused, so a failed bake leaves the
    // world empty.
    I.Free();
    settings_ = s;
    error.clear();
    if (soup.indices.size() < 3 || soup.vertices.empty()) {
        error = "nothing to bake: no walkable geometry";
        return false;
    }
    auto p = std::make_unique<Impl::PendingBake>();
    std::vector<float>& verts = p->verts;
    verts.reserve(soup.vertices.size() * 3);
    for (const Vec3& v : soup.vertices) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    std::vector<int>& tris = p->tris;
    tris.reserve(soup.indices.size());
    // Indices left over after the last full triangle are ignored: 7 indices give 2 triangles. Each
    // index is checked before Recast uses it to address the vertices.
    for (size_t i = 0; i + 2 < soup.indices.size(); i += 3) {
        if (soup.indices[i] >= soup.vertices.size() ||
            soup.indices[i + 1] >= soup.vertices.size() ||
            soup.indices[i + 2] >= soup.vertices.size()) {
            error = "triangle " + std::to_string(i / 3) + " has a vertex index out of range";
            return false;
        }
        for (int k = 0; k < 3; ++k)
            tris.push_back(int(soup.indices[i + size_t(k)]));
    }
    const int nv = int(soup.vertices.size()), nt = int(tris.size() / 3);

    rcConfig& cfg = p->cfg;
    // LoadBaked repeats these lower limits and the tileSize clamp below; if the two places differ,
    // saved bakes with such settings are refused.
    cfg.cs = std::max(0.01f, s.cellSize);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounding errs on the careful side: height and radius go up, the step goes down. With ch 0.3,
    // a height of 2.0 takes 7 cells and a step of 0.4 takes 1; with cs 0.2, radius 0.5 takes 3.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = std::clamp(s.tileSize, 16, 240);
    // The border must be wider than the erosion radius, so that what is eroded from its outer rim
    // does not reach the tile proper; a radius of 3 cells gives 6.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    TileGrid grid;
    dtVcopy(grid.orig, cfg.bmin);
    grid.cs = cfg.cs;
    grid.ch = cfg.ch;
    grid.tileSize = cfg.tileSize;
    // Division rounds up so that a partly filled last tile is covered: 100 cells in tiles of 48
    // give 3 tiles.
    grid.tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    grid.th = (gh + cfg.tileSize - 1) / cfg.tileSize;

    // Triangles start as unwalkable and the call below marks only those within the slope limit.
    // Steep ones keep 0 but are still rasterised, so walls still block.
    p->areas.assign(size_t(nt), 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                            p->areas.data());
    // Copied like the vertices and triangles, so the caller's soup may go away before the last
    // BakeSome.
    p->solids = soup.solids;
    if (!InitMesh(I, grid, s, error)) {
        I.Free();
        return false;
    }
    // Set last, once setup has succeeded; from here until the final tile the world counts as
    // baking and HasMesh is false.
    I.pending = std::move(p);
    return true;
}

// Returns true when the bake has ended, whether well or badly, and error then tells which; false
// means more calls are needed. Each call with a bake pending attempts at least one tile, however
// small the budget.
bool NavWorld::BakeSome(double budgetMs, std::string& error) {
    Impl& I = *impl_;
    if (!I.pending) {
        // Without a pending bake, an existing mesh means the work is already finished; with no
        // mesh, an error the caller already holds is kept.
        if (!I.mesh && error.empty())
            error = "no bake under way";
        return true;
    }
    Impl::PendingBake& p = *I.pending;
    const TileGrid& grid = I.grid;
    const int tiles = grid.tw * grid.th;
    const int nv = int(p.verts.size() / 3), nt = int(p.tris.size() / 3);
    const auto start = std::chrono::steady_clock::now();
    rcContext ctx(false);
    while (p.next < tiles) {
        // Tiles go row by row: with tw 3, next = 7 is tile x 1, y 2.
        const int tx = p.next % grid.tw, ty = p.next / grid.tw;
        std::vector<std::pair<unsigned char*, int>> layers;
        // One failed tile ends the whole bake. Its layers have not reached the cache yet, so they
        // are freed here before everything else is.
        if (!BuildTileLayers(ctx, p.cfg, p.verts.data(), nv, p.tris.data(), p.areas.data(), nt,
                             p.solids, tx, ty, I.compressor, layers)) {
            for (auto& l : layers)
                dtFree(l.first);
            I.Free();
            error = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " failed to build";
            return true;
        }
        // With the FREE_DATA flag the cache owns a layer once it accepts it; only a refused one is
        // freed here, and the bake goes on without it.
        for (auto& l : layers)
            if (dtStatusFailed(
                    I.cache->addTile(l.first, l.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                dtFree(l.first);
        I.cache->buildNavMeshTilesAt(tx, ty, I.mesh);
        ++p.next;
        // The test for remaining tiles lets the last tile run straight into FinishMesh instead of
        // costing another call.
        if (budgetMs > 0 && p.next < tiles &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count() >= budgetMs)
            return false;
    }
    // Ends the life of p, so nothing below may use it. FinishMesh works from the tiles already in
    // the mesh and from settings_.
    I.pending.reset();
    if (!FinishMesh(settings_, error))
        return true;
    error.clear();
    return true;
}

float NavWorld::BakeProgress() const {
    const Impl& I = *impl_;
    // Also 1 when no bake was begun or one has failed, so this value alone does not prove that
    // there is a mesh.
    if (!I.pending)
        return 1.0f;
    const int tiles = std::max(1, I.grid.tw * I.grid.th);
    return float(I.pending->next) / float(tiles);
}

// Agents and obstacles go along with the exchanged data: an id obtained from one world belongs to
// the other afterwards.
void NavWorld::Swap(NavWorld& other) {
    std::swap(impl_, other.impl_);
    std::swap(settings_, other.settings_);
}

// Last stage of both a bake and a load: rejects an empty mesh, then creates the query and the
// crowd. On failure it frees everything, so callers have nothing to clean up.
bool NavWorld::FinishMesh(const BakeSettings& s, std::string& error) {
    Impl& I = *impl_;
    if (PolygonCount() == 0) {
        I.Free();
        error = "nothing walkable: the geometry has no ground an agent fits on";
        return false;
    }
    I.query = dtAllocNavMeshQuery();
    I.query->init(I.mesh, 2048);
    // The crowd is built for this radius, and ToDetour later caps each agent at it; a wider agent
    // needs a bake with a larger agentRadius.
    I.maxAgentRadius = std::max(s.agentRadius, 0.05f);
    I.crowd = dtAllocCrowd();
    if (!I.crowd->init(std::max(1, s.maxAgents), I.maxAgentRadius, I.mesh)) {
        I.Free();
        error = "crowd initialisation failed";
        return false;
    }
    // The crowd does not use I.filter but filters of its own, so the walkable flag is set here
    // again. Agents use filter 0, since ToDetour zeroes their parameters first.
    I.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    I.targets.assign(size_t(std::max(1, s.maxAgents)), Vec3(0));
    I.hasTarget.assign(I.targets.size(), false);
    return true;
}

int NavWorld::PolygonCount() const {
    const dtNavMesh* m = impl_->mesh;
    if (!m)
        return 0;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // A slot without a header holds no tile. Carving rebuilds tiles, so the count can change
        // after the bake.
        if (t && t->header)
            n += t->header->polyCount;
    }
    return n;
}

// --- Saved bakes ----------------------------------------------------------------------------
//
// A saved bake is the rasterised tile layers plus the grid they lie on: rebuilding the
// navigation mesh from them is the cheap half of a bake and gives exactly the same mesh.
// The bytes come from files, so nothing in them is trusted: every size, index and tile
// header is checked before Detour sees it.

namespace {

// Raised whenever the bake's algorithm or the saved layout changes, so old files go stale.
constexpr uint32_t kBakeVersion = 1;
// Rounds up to a multiple of 4, as Detour does when it places the cell data behind the header: 54
// bytes would take 56.
constexpr int kLayerHeaderSize = (int(sizeof(dtTileCacheLayerHeader)) + 3) & ~3;

// Running FNV-1a hash. The order of the calls matters, and Value takes an object's raw memory, so
// it suits only types without padding bytes.
struct Fnv64 {
    uint64_t h = 0xcbf29ce484222325ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    }
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
};

// Appends values as they lie in memory, with no change of byte order; ByteReader must read the
// same types in the same order.
struct ByteWriter {
    std::vector<uint8_t>& out;
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
    void Bytes(const void* p, size_t n) {
        size_t at = out.size();
        out.resize(at + n);
        if (n)
            std::memcpy(out.data() + at, p, n);
    }
};

struct ByteReader {
    const std::vector<uint8_t>& in;
    size_t at = 0;
    template <class T> bool Value(T& v) {
        // at never passes in.size(), so the subtraction can't wrap; on a short read neither v nor
        // at changes.
        if (in.size() - at < sizeof v)
            return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

/// A tile layer as the pass-through compressor wrote it: header, then heights, areas and
/// connections of width × height cells each. Clears connections that point off the grid.
bool CheckLayer(unsigned char* data, int size, const TileGrid& g, std::string& error) {
    if (size < kLayerHeaderSize) {
        error = "a tile is shorter than its header";
        return false;
    }
    dtTileCacheLayerHeader h;
    std::memcpy(&h, data, sizeof h);
    const int w = h.width, d = h.height;
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) {
        error = "a tile has a wrong magic number or version";
        return false;
    }
    // Ranges follow from the grid and the layer limit, and the used area (minx to maxx, miny to
    // maxy) must lie inside the layer's cells.
    if (h.tx < 0 || h.tx >= g.tw || h.ty < 0 || h.ty >= g.th || h.tlayer < 0 ||
        h.tlayer >= kLayersPerTile || w == 0 || d == 0 || h.minx > h.maxx || h.maxx >= w ||
        h.miny > h.maxy || h.maxy >= d) {
        error = "a tile's header is out of range";
        return false;
    }
    // Three bytes per cell: with a 56-byte header, a 48 × 48 layer must be exactly 56 + 6912 =
    // 6968 bytes.
    if (size != kLayerHeaderSize + w * d * 3) {
        error = "a tile's size does not match its header";
        return false;
    }
    // Connections are the third block, after one block of heights and one of areas.
    unsigned char* cons = data + kLayerHeaderSize + 2 * w * d;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < w; ++x) {
            // Edited in place, so the cache receives the corrected cells. In a larger layer the
            // corner cell (0, 0) with value 15 loses bits 0 and 3 and keeps 6.
            unsigned char& c = cons[x + y * w];
            // Bit k links to the neighbour at (-1,0), (0,+1), (+1,0), (0,-1) for k = 0..3.
            if (x == 0)
                c &= ~1u;
            if (y == d - 1)
                c &= ~2u;
            if (x == w - 1)
                c &= ~4u;
            if (y == 0)
                c &= ~8u;
        }
    return true;
}

} // namespace

// Hashes all that shapes the result: the bake version, the settings and the geometry. maxObstacles
// and maxAgents count too, so changing either gives a new fingerprint.
uint64_t NavWorld::Fingerprint(const TriangleSoup& soup, const BakeSettings& s) {
    Fnv64 f;
    f.Value(kBakeVersion);
    f.Value(DT_TILECACHE_VERSION);
    for (float v :
         {s.agentRadius, s.agentHeight, s.maxSlope, s.stepHeight, s.cellSize, s.cellHeight})
        f.Value(v);
    for (int v : {s.tileSize, s.maxObstacles, s.maxAgents})
        f.Value(v);
    // The counts separate the lists, so data can't shift from one to the next unnoticed. They are
    // widened to 64 bits so that size_t's width on a platform does not change the hash.
    f.Value(uint64_t(soup.vertices.size()));
    f.Bytes(soup.vertices.data(), soup.vertices.size() * sizeof(Vec3));
    f.Value(uint64_t(soup.indices.size()));
    f.Bytes(soup.indices.data(), soup.indices.size() * sizeof(uint32_t));
    f.Value(uint64_t(soup.solids.size()));
    for (const TriangleSoup::Solid& b : soup.solids) {
        f.Value(b.centre);
        f.Value(b.halfExtents);
        f.Value(b.rotation);
    }
    return f.h;
}

// Layout: version, grid, tile count, then a size and the bytes for each tile. Obstacles are not
// included, since carving changes the mesh and not these layers. Without a cache or mesh the
// result is empty.
std::vector<uint8_t> NavWorld::SaveBaked() const {
    const Impl& I = *impl_;
    std::vector<uint8_t> out;
    if (!I.cache || !I.mesh)
        return out;
    ByteWriter w{out};
    w.Value(kBakeVersion);
    w.Value(I.grid);
    // Gathered first because the count precedes the tiles and empty slots must not be counted.
    std::vector<const dtCompressedTile*> tiles;
    for (int i = 0; i < I.cache->getTileCount(); ++i) {
        const dtCompressedTile* t = I.cache->getTile(i);
        if (t && t->header && t->data)
            tiles.push_back(t);
    }
    w.Value(uint32_t(tiles.size()));
    for (const dtCompressedTile* t : tiles) {
        w.Value(uint32_t(t->dataSize));
        w.Bytes(t->data, size_t(t->dataSize));
    }
    return out;
}

bool NavWorld::LoadBaked(const std::vector<uint8_t>& bytes, const BakeSettings& s,
                         std::string& error) {
    Impl& I = *impl_;
    // As with BeginBake, the old mesh is gone even when the bytes are refused; each failure leaves
    // the world empty, so the caller can go on to another file or a bake.
    I.Free();
    settings_ = s;
    ByteReader r{bytes};
    uint32_t version = 0, count = 0;
    TileGrid g;
    if (!r.Value(version) || !r.Value(g) || !r.Value(count)) {
        error = "the saved bake is truncated";
        return false;
    }
    if (version != kBakeVersion) {
        error = "the saved bake has format " + std::to_string(version);
        return false;
    }
    // Exact comparison of floats works because both sides come from the same formula and the file
    // keeps their bits; a NaN compares unequal and is refused. 4096 tiles of 4 layers make 16384,
    // just what InitMesh's 14 tile bits can number.
    if (g.cs != std::max(0.01f, s.cellSize) || g.ch != std::max(0.01f, s.cellHeight) ||
        g.tileSize != std::clamp(s.tileSize, 16, 240) || g.tw < 1 || g.th < 1 ||
        g.tw * g.th > 4096 || !std::isfinite(g.orig[0]) || !std::isfinite(g.orig[1]) ||
        !std::isfinite(g.orig[2]) || count > uint32_t(g.tw * g.th * kLayersPerTile)) {
        error = "the saved bake was made with other settings or is out of range";
        return false;
    }
    if (!InitMesh(I, g, s, error)) {
        I.Free();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        // Compared with the bytes that remain, not by adding size to r.at, so a huge size can't
        // wrap round and pass.
        if (!r.Value(size) || size > bytes.size() - r.at) {
            I.Free();
            error = "the saved bake is truncated";
            return false;
        }
        // Taken from Detour's allocator because the cache frees accepted tiles with dtFree. A size
        // of 0 still gets one byte and is then refused by CheckLayer.
        auto* data = static_cast<unsigned char*>(dtAlloc(size ? size : 1, DT_ALLOC_PERM));
        std::memcpy(data, bytes.data() + r.at, size);
        r.at += size;
        bool ok = CheckLayer(data, int(size), g, error);
        if (ok && dtStatusFailed(
                      I.cache->addTile(data, int(size), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            ok = false;
            error = "a saved tile was refused";
        }
        // Reached only when the cache did not take the buffer, so it is still ours to free.
        if (!ok) {
            dtFree(data);
            I.Free();
            return false;
        }
    }
    if (r.at != bytes.size()) {
        I.Free();
        error = "the saved bake has bytes after its last tile";
        return false;
    }
    // Mesh tiles are built only after the whole file has passed its checks. A file with no tiles
    // gets this far and then fails in FinishMesh for want of polygons.
    for (int ty = 0; ty < g.th; ++ty)
        for (int tx = 0; tx < g.tw; ++tx)
            I.cache->buildNavMeshTilesAt(tx, ty, I.mesh);
    return FinishMesh(s, error);
}

// --- Queries --------------------------------------------------------------------------------

bool NavWorld::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
    const Impl& I = *impl_;
    if (!I.query)
        return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing is not a failed status in Detour, so a reference of 0 is tested as well.
    if (dtStatusFailed(I.query->findNearestPoly(&p.x, ext, &I.filter, &ref, nearest)) || !ref)
        return false;
    // Detour keeps the query's own height when the polygon's height is not found; take the
    // height range of the polygon itself so a point 3 m below a ledge is not "on" it.
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(I.mesh->getTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < poly->vertCount; ++i) {
        float y = tile->verts[poly->verts[i] * 3 + 1];
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // If nearest came back at height 0 for a polygon spanning 3 to 3.2, y becomes 3, and a
    // maxDistance of 2 then rejects the point.
    float y = std::clamp(nearest[1], lo, hi);
    out = Vec3(nearest[0], y, nearest[2]);
    // The search area is a square box whose corners lie √2 times maxDistance away; 1.4143 is just
    // above that, to allow for rounding. out is already written even when the result is false.
    return std::abs(out.y - p.y) <= maxDistance &&
           glm::length(Vec2(out.x - p.x, out.z - p.z)) <= maxDistance * 1.4143f;
}

bool NavWorld::PathLength(Vec3 from, Vec3 to, float& length) const {
    std::vector<Vec3> corners;
    if (!FindPath(from, to, corners))
        return false;
    // Set only once a path exists, so length stays untouched on failure. Summing the gaps between
    // corners gives the walking distance, not the straight line.
    length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        length += glm::length(corners[i] - corners[i - 1]);
    return true;
}

bool NavWorld::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const Impl& I = *impl_;
    if (!I.query)
        return false;
    Vec3 ext = I.Extents();
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    // The status can be ignored here: a and b start as 0 and stay so when nothing is found.
    I.query->findNearestPoly(&from.x, &ext.x, &I.filter, &a, pa);
    I.query->findNearestPoly(&to.x, &ext.x, &I.filter, &b, pb);
    if (!a || !b)
        return false;
    dtPolyRef path[512];
    int n = 0;
    I.query->findPath(a, b, pa, pb, &I.filter, path, &n, 512);
    // Detour returns a partial path when the goal can't be reached or the 512 entries run out. Its
    // last polygon is then not b, and this counts as no path.
    if (n == 0 || path[n - 1] != b)
        return false;
    float straight[512 * 3];
    int ns = 0;
    // Pulls the polygon corridor tight into turning points, including both snapped ends; on open
    // ground that leaves just start and end.
    I.query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, 512);
    for (int i = 0; i < ns; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return ns > 0;
}

// --- Agents --------------------------------------------------------------------------------

namespace {

dtCrowdAgentParams ToDetour(const AgentParams& p, float maxRadius) {
    dtCrowdAgentParams ap{};
    ap.radius = std::min(p.radius, maxRadius);
    ap.height = p.height;
    ap.maxAcceleration = p.acceleration;
    ap.maxSpeed = p.speed;
    // Both ranges grow with the capped radius: 0.5 gives 6 m for noticing neighbours and 15 m for
    // shortening the path.
    ap.collisionQueryRange = ap.radius * 12.0f;
    ap.pathOptimizationRange = ap.radius * 30.0f;
    ap.separationWeight = 2.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidOthers)
        ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 0;
    return ap;
}

} // namespace

AgentId NavWorld::AddAgent(Vec3 position, const AgentParams& params) {
    Impl& I = *impl_;
    if (!I.crowd)
        return kNoAgent;
    dtCrowdAgentParams ap = ToDetour(params, I.maxAgentRadius);
    int idx = I.crowd->addAgent(&position.x, &ap);
    if (idx < 0)
        return kNoAgent;
    // Detour takes a slot even when no polygon is near the position and marks the agent invalid.
    // The slot is given back at once, so that it can be used again.
    if (I.crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
        I.crowd->removeAgent(idx);
        return kNoAgent;
    }
    // The slot may have served an earlier agent, so its old target must not show up for the new
    // one.
    I.hasTarget[size_t(idx)] = false;
    return idx;
}

void NavWorld::RemoveAgent(AgentId a) {
    Impl& I = *impl_;
    if (I.Agent(a)) {
        I.crowd->removeAgent(a);
        I.hasTarget[size_t(a)] = false;
    }
}

void NavWorld::SetAgentParams(AgentId a, const AgentParams& params) {
    Impl& I = *impl_;
    if (I.Agent(a)) {
        dtCrowdAgentParams ap = ToDetour(params, I.maxAgentRadius);
        I.crowd->updateAgentParameters(a, &ap);
    }
}

bool NavWorld::SetDestination(AgentId a, Vec3 target) {
    Impl& I = *impl_;
    if (!I.Agent(a))
        return false;
    Vec3 ext = I.Extents();
    dtPolyRef ref = 0;
    float nearest[3];
    // Snaps with the crowd's own query and filter, so the polygon found is one that the agents'
    // path search accepts.
    I.crowd->getNavMeshQuery()->findNearestPoly(&target.x, &ext.x, I.crowd->getFilter(0), &ref,
                                                nearest);
    // This only files the request; the path is worked out during later Update calls, and
    // PathPending reports true until then.
    if (!ref || !I.crowd->requestMoveTarget(a, ref, nearest))
        return false;
    I.targets[size_t(a)] = Vec3(nearest[0], nearest[1], nearest[2]);
    I.hasTarget[size_t(a)] = true;
    return true;
}

void NavWorld::Halt(AgentId a) {
    Impl& I = *impl_;
    if (!I.Agent(a))
        return;
    const float zero[3] = {0, 0, 0};
    // A velocity of zero replaces the path target, and the crowd brakes the agent within its
    // acceleration limit. To walk on, it needs a new SetDestination.
    I.crowd->requestMoveVelocity(a, zero);
    // The point in targets stays, so Target still returns it, while HasPath and RemainingDistance
    // treat the agent as having none.
    I.hasTarget[size_t(a)] = false;
}

Vec3 NavWorld::Position(AgentId a) const {
    const dtCrowdAgent* ag = impl_->Agent(a);
    return ag ? Vec3(ag->npos[0], ag->npos[1], ag->npos[2]) : Vec3(0);
}

Vec3 NavWorld::Velocity(AgentId a) const {
    const dtCrowdAgent* ag = impl_->Agent(a);
    return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

bool NavWorld::OnMesh(AgentId a) const {
    const dtCrowdAgent* ag = impl_->Agent(a);
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavWorld::PathPending(AgentId a) const {
    const dtCrowdAgent* ag = impl_->Agent(a);
    if (!ag)
        return false;
    // These are the stages between a request and its answer; once the path is found or has failed,
    // the state is none of them.
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavWorld::HasPath(AgentId a) const {
    return impl_->Agent(a) && impl_->hasTarget[size_t(a)];
}

float NavWorld::RemainingDistance(AgentId a) const {
    const Impl& I = *impl_;
    const dtCrowdAgent* ag = I.Agent(a);
    if (!ag || !I.hasTarget[size_t(a)])
        return 0;
    Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const Vec3& target = I.targets[size_t(a)];
    // No corners are known yet, for instance just after a request, so the straight line stands in
    // for the path.
    if (ag->ncorners == 0)
        return glm::length(target - pos);
    float d = 0;
    Vec3 prev = pos;
    // Example: from (0,0,0) with corners (3,0,0) and (3,0,4) the sum is 3 + 4 = 7; if the target
    // is (3,0,10) and no end flag is set, another 6 makes 13.
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        d += glm::length(c - prev);
        prev = c;
    }
    // Corners stop short of the end on long paths; the rest is counted as a straight line.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::length(target - prev);
    return d;
}

Vec3 NavWorld::Target(AgentId a) const {
    return impl_->Agent(a) ? impl_->targets[size_t(a)] : Vec3(0);
}

// --- Obstacles -----------------------------------------------------------------------------

ObstacleId NavWorld::AddBoxObstacle(Vec3 centre, Vec3 half, float yaw) {
    Impl& I = *impl_;
    if (!I.cache)
        return kNoObstacle;
    dtObstacleRef ref = 0;
    // Only queues the cut; the mesh changes in the next Update. When the obstacle slots or the
    // request queue are full, the caller gets kNoObstacle and nothing is cut.
    if (dtStatusFailed(I.cache->addBoxObstacle(&centre.x, &half.x, yaw, &ref)))
        return kNoObstacle;
    return ref;
}

ObstacleId NavWorld::AddCylinderObstacle(Vec3 bottom, float radius, float height) {
    Impl& I = *impl_;
    if (!I.cache)
        return kNoObstacle;
    dtObstacleRef ref = 0;
    // The position is the centre of the base, unlike the box's, which is its middle.
    if (dtStatusFailed(I.cache->addObstacle(&bottom.x, radius, height, &ref)))
        return kNoObstacle;
    return ref;
}

void NavWorld::RemoveObstacle(ObstacleId o) {
    // Queued like an addition: the ground comes back once Update has rebuilt the tiles concerned.
    if (impl_->cache && o != kNoObstacle)
        impl_->cache->removeObstacle(o);
}

// --- Stepping --------------------------------------------------------------------------------

void NavWorld::Update(float dt) {
    Impl& I = *impl_;
    if (!I.cache)
        return;
    // Each call rebuilds one tile; finish every pending change now so carving is immediate.
    bool upToDate = false;
    // The limit of 256 rounds bounds the time one step can take; tiles still waiting are rebuilt
    // by the next call.
    for (int i = 0; i < 256 && !upToDate; ++i)
        if (dtStatusFailed(I.cache->update(dt, I.mesh, &upToDate)))
            break;
    // Agents move after the rebuilds, so they already steer on the mesh with this step's cuts.
    I.crowd->update(dt, nullptr);
}

} // namespace qb::nav
