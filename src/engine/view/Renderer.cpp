/*
 * Connects renderers to their mesh, material and bounds. Each mesh lookup copies a component's
 * public fields into its MeshSource, whose Resolve returns the cached mesh until one of them
 * changes. MeshRenderer takes its mesh from the MeshFilter that GetComponent finds,
 * SkinnedMeshRenderer from its own fields.
 */
#include "engine/view/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/view/MeshLibrary.h"
#include "engine/view/VisibilitySystem.h"

namespace qb {

QB_REFLECT(Renderer, qb::Component,
           QB_FIELD(material) QB_FIELD(castShadows) QB_FIELD(receiveShadows));
QB_REFLECT(MeshRenderer, qb::Renderer, );
QB_REFLECT(SkinnedMeshRenderer, qb::Renderer,
           QB_FIELD(kind) QB_FIELD(size) QB_FIELD(segments) QB_FIELD(sharedMesh));
QB_REFLECT(MeshFilter, qb::Component,
           QB_FIELD(kind) QB_FIELD(size) QB_FIELD(segments) QB_FIELD(mesh));

void FieldTraits<MeshKind>::FromJson(MeshKind& v, const Json& j, LoadContext& c) {
    if (!j.is_string() || !ParseMeshKind(j.get<std::string>(), v))
        c.Fail("expected a mesh kind: \"box\", \"sphere\", \"capsule\", \"cylinder\", \"cone\", "
               "\"plane\", "
               "\"ramp\" or \"none\"");
}

bool FieldTraits<MeshKind>::FromString(MeshKind& v, std::string_view s, const PathResolver&) {
    return ParseMeshKind(Unquote(s), v);
}

// A custom mesh wins, then a path, then kind, size and segments. The result is a reference into
// this object, and a later call may change what it holds.
const std::shared_ptr<const Mesh>& MeshSource::Resolve(Engine& engine) const {
    if (custom)
        return custom;
    if (cached_ && cachedKind_ == kind && cachedSize_ == size && cachedSegments_ == segments &&
        cachedPath_ == path)
        return cached_;
    cachedKind_ = kind;
    cachedSize_ = size;
    cachedSegments_ = segments;
    cachedPath_ = path;
    if (!path.empty()) {
        cached_ = engine.resources().FindAsset<Mesh>(path);
        if (!cached_) {
            // Logged once per change of the field, not every frame.
            Log::Warning("MeshFilter: no mesh registered at '" + path + "'");
            // An empty box stands in for the lost mesh: it covers no area, and being non-null it
            // satisfies the cache test above, so the warning isn't repeated.
            cached_ = engine.GetSystem<MeshLibrary>()->Get(MeshKind::Box, Vec3(0), 0);
        }
    } else if (MeshLibrary* lib = engine.GetSystem<MeshLibrary>()) {
        cached_ = lib->Get(kind, size, segments);
    }
    return cached_;
}

Material& Renderer::MaterialInstance() {
    // Comparing with instanceOf_ catches a shared material assigned after the first copy:
    // ownsMaterial_ is still true then, but changing that material in place would alter other
    // renderers.
    if (!ownsMaterial_ || !material || material.get() != instanceOf_) {
        auto copy = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        copy->path.clear();
        copy->name = (material ? material->name : std::string("Default")) + " (Instance)";
        material = std::move(copy);
        ownsMaterial_ = true;
        instanceOf_ = material.get();
    }
    return *material;
}

// Worked out again when the transform's version or the mesh pointer changes; a mesh edited in
// place goes unnoticed. Without a mesh the box has no size and sits at the object's position.
BoundingBox Renderer::bounds() const {
    const Mesh* m = mesh();
    const Transform& t = transform();
    if (boundsVersion_ != t.version() || boundsMesh_ != m) {
        boundsCache_ =
            m ? m->bounds.Transformed(t.localToWorld()) : BoundingBox{t.position(), Vec3(0)};
        boundsVersion_ = t.version();
        boundsMesh_ = m;
    }
    return boundsCache_;
}

void Renderer::Awake() {
    if (auto* vis = gameObject().engine().GetSystem<VisibilitySystem>())
        vis->Register(*this);
}

// Undoes the registration made in Awake, which handed over a reference to this object.
void Renderer::OnDestroy() {
    if (auto* vis = gameObject().engine().GetSystem<VisibilitySystem>())
        vis->Unregister(*this);
}

const std::shared_ptr<const Mesh>& MeshFilter::sharedMeshAsset() const {
    source_.kind = kind;
    source_.size = size;
    source_.segments = segments;
    source_.path = mesh;
    return source_.Resolve(gameObject().engine());
}

const std::shared_ptr<const Mesh>& MeshRenderer::meshAsset() const {
    // Static because the function returns a reference, and one to a local would dangle.
    static const std::shared_ptr<const Mesh> kNoMesh;
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMeshAsset() : kNoMesh;
}

const std::shared_ptr<const Mesh>& SkinnedMeshRenderer::meshAsset() const {
    source_.kind = kind;
    source_.size = size;
    source_.segments = segments;
    source_.path = sharedMesh;
    return source_.Resolve(gameObject().engine());
}

} // namespace qb
