// Culling and grouping: renderers inside a frustum become one instanced batch per mesh and
// draw state (shadow casters: per mesh); blended ones are sorted back to front.
#include "engine/render/SceneRendererImpl.h"

#include <algorithm>

namespace qb::render {

// Turns a list of renderers into instance data and batches that point into it, then uploads and
// draws them. Collect asks DrawStateOf for a shared material per opaque renderer; colour and
// glossiness are not compared there, since each Instance carries its own. The batches hold index
// ranges into the instances vector, so they go stale at the next Collect. UploadInstances has to
// run after Collect and before DrawBatch, or the buffer will not match those ranges.
const Material* SceneRenderer::Impl::DrawStateOf(const Material* m) {
    auto it = drawState.find(m);
    if (it != drawState.end())
        return it->second;
    const Material* state = m;
    for (const Material* s : drawStates)
        if (s->lit == m->lit && s->waves == m->waves && s->texture == m->texture) {
            state = s;
            break;
        }
    if (state == m)
        drawStates.push_back(m);
    drawState.emplace(m, state);
    return state;
}

// Renderers that pass the filters are first gathered by key, then each group is laid out as one
// contiguous run, which an instanced draw needs.
void SceneRenderer::Impl::Collect(const std::vector<Renderer*>& renderers, const Frustum& frustum,
                                  bool shadowCasters, std::vector<Batch>* transparent, Vec3 eye) {
    // Materials can change between passes (a script's flash): their states are found anew.
    drawState.clear();
    drawStates.clear();
    std::unordered_map<std::pair<const void*, const void*>, std::vector<Instance>, PairHash> groups;
    std::unordered_map<std::pair<const void*, const void*>, std::pair<GpuMesh*, const Material*>,
                       PairHash>
        info;
    std::vector<std::pair<float, std::pair<GpuMesh*, std::pair<const Material*, Instance>>>>
        blended;
    for (Renderer* r : renderers) {
        if (!r->isActiveAndEnabled())
            continue;
        const auto& mesh = r->meshAsset();
        if (!mesh)
            continue;
        const Material* mat = r->material ? r->material.get() : &defaultMaterial;
        if (shadowCasters && (!r->castShadows || !mat->castShadows || mat->color.a < 0.99f))
            continue;
        const BoundingBox b = r->bounds();
        // Culling comes before Upload, so a mesh outside the frustum causes no upload in this
        // call.
        if (!frustum.IntersectsBox(b.center, b.extents))
            continue;
        GpuMesh* g = Upload(mesh);
        if (!g)
            continue;
        const Color c = mat->color;
        const Instance inst{r->transform().localToWorld(), Vec4(c.r, c.g, c.b, c.a),
                            Vec4(mat->glossiness, 0, 0, 0)};
        // Without a transparent list, a see-through material falls through and is batched like an
        // opaque one.
        if (!shadowCasters && mat->color.a < 0.99f && transparent) {
            blended.push_back({glm::length(b.center - eye), {g, {mat, inst}}});
            continue;
        }
        const Material* state = shadowCasters ? nullptr : DrawStateOf(mat);
        auto key = std::make_pair(static_cast<const void*>(g), static_cast<const void*>(state));
        groups[key].push_back(inst);
        info[key] = {g, state};
    }
    instances.clear();
    batches.clear();
    for (auto& [key, list] : groups) {
        const auto [g, state] = info[key];
        // The start index is taken before the group is appended: groups of 3 and 2 instances start
        // at 0 and 3.
        batches.push_back(
            {g, state, int(instances.size()), int(list.size()), int(g->indexCount / 3)});
        instances.insert(instances.end(), list.begin(), list.end());
    }
    // Fewer state changes: draw all batches of one state together (and in a fixed order,
    // which lets the shadow pass see that nothing changed).
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        return a.material != b.material ? a.material < b.material : a.gpu < b.gpu;
    });
    if (transparent) {
        transparent->clear();
        std::sort(blended.begin(), blended.end(),
                  [](auto& a, auto& b) { return a.first > b.first; });
        // One batch per instance keeps the far-to-near order, which grouping by mesh would break.
        // They follow the opaque instances, so one upload serves both lists.
        for (auto& [d, item] : blended) {
            transparent->push_back({item.first, item.second.first, int(instances.size()), 1,
                                    int(item.first->indexCount / 3)});
            instances.push_back(item.second.second);
        }
    }
}

void SceneRenderer::Impl::UploadInstances() {
    const size_t bytes = instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Grows at least twofold to make reallocations rare: with 1000 bytes held and 1200 needed, it
    // allocates 2000.
    if (bytes > instanceBytes) {
        instanceBytes = std::max(bytes, instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

void SceneRenderer::Impl::DrawBatch(const Batch& b) {
    glBindVertexArray(b.gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // The batch's start is applied through the attribute offsets: an Instance is 96 bytes, so
    // first = 3 gives base 288 and puts the colour at 352.
    const size_t base = size_t(b.first) * sizeof(Instance);
    // Attributes 4..7: the model matrix's columns; 8: colour; 9: glossiness and spare.
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + a * sizeof(Vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, b.gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    stats.drawCalls++;
}

} // namespace qb::render
