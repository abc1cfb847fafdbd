#pragma once
// Renderers: what makes an object visible. A Renderer draws a mesh with a material; the
// VisibilitySystem tests its world bounds against every enabled camera after LateUpdate
// and tells the object's components when it becomes visible or invisible.
//
//   MeshFilter + MeshRenderer   the usual pair: the filter says which mesh (a procedural
//                               shape, or a mesh asset registered under a resource path),
//                               the renderer how it looks.
//   SkinnedMeshRenderer         a renderer that carries its mesh itself (a character's
//                               body); it is drawn rigidly, the pose comes from child parts.
//
// A disabled renderer, or one on an inactive object, is invisible and not drawn.
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/view/BoundingBox.h"
#include "engine/view/Material.h"
#include "engine/view/Mesh.h"

#include <memory>
#include <string>

namespace qb {

class Engine;

template <> struct FieldTraits<MeshKind> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static void FromJson(MeshKind& v, const Json& j, LoadContext& c);
    static std::string ToString(MeshKind v) { return MeshKindName(v); }
    static bool FromString(MeshKind& v, std::string_view s, const PathResolver&);
};

/// Where a mesh comes from: a procedural shape, or an asset registered under `path`.
struct MeshSource {
    MeshKind kind = MeshKind::None;
    Vec3 size{1};
    int segments = 0;
    std::string path;
    std::shared_ptr<const Mesh> custom; ///< set in code; wins over the rest
    /// The mesh (or an empty pointer), built or found once and cached until a field changes.
    const std::shared_ptr<const Mesh>& Resolve(Engine& engine) const;

private:
    mutable std::shared_ptr<const Mesh> cached_;
    mutable MeshKind cachedKind_ = MeshKind::None;
    mutable Vec3 cachedSize_{-1};
    mutable int cachedSegments_ = -1;
    mutable std::string cachedPath_;
};

class Renderer : public Component {
public:
    // --- Fields (content) --------------------------------------------------------------
    MaterialRef material; ///< shared; may be null (drawn in a neutral grey)
    bool castShadows = true;
    bool receiveShadows = true;

    /// This renderer's own copy of its material, made on first call so that changing it
    /// affects this object only (a random colour, a flash).
    Material& MaterialInstance();

    /// True while some enabled camera sees the renderer's bounds (updated after LateUpdate).
    bool isVisible() const { return isVisible_; }
    /// The mesh drawn, or nullptr.
    const Mesh* mesh() const { return meshAsset().get(); }
    /// The same, shared: the GPU side keeps its copy only while the mesh lives.
    virtual const std::shared_ptr<const Mesh>& meshAsset() const = 0;
    /// World-space bounds of the mesh (an empty box at the object's position without one).
    BoundingBox bounds() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class VisibilitySystem;
    bool isVisible_ = false;
    bool ownsMaterial_ = false;
    const Material* instanceOf_ = nullptr;
    mutable BoundingBox boundsCache_;
    mutable unsigned boundsVersion_ = ~0u;
    mutable const Mesh* boundsMesh_ = nullptr;
};

class MeshFilter : public Component {
public:
    MeshKind kind = MeshKind::None;
    Vec3 size{1};
    int segments = 0;
    std::string mesh; ///< resource path of a registered mesh asset; wins over kind

    /// Uses a mesh built in code (merged meshes, art); pass nullptr to go back to the fields.
    void SetMesh(std::shared_ptr<const Mesh> m) { source_.custom = std::move(m); }
    const Mesh* sharedMesh() const { return sharedMeshAsset().get(); }
    const std::shared_ptr<const Mesh>& sharedMeshAsset() const;

private:
    mutable MeshSource source_;
};

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<const Mesh>& meshAsset() const override;
};

class SkinnedMeshRenderer : public Renderer {
public:
    MeshKind kind = MeshKind::None;
    Vec3 size{1};
    int segments = 0;
    std::string sharedMesh; ///< resource path of a registered mesh asset; wins over kind

    void SetMesh(std::shared_ptr<const Mesh> m) { source_.custom = std::move(m); }
    const std::shared_ptr<const Mesh>& meshAsset() const override;

private:
    mutable MeshSource source_;
};

} // namespace qb
