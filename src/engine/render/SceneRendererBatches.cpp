// Culling and grouping: renderers inside a frustum become one instanced batch per mesh and
// material; blended ones are sorted back to front.
#include "engine/render/SceneRendererImpl.h"

#include <algorithm>

namespace qb::render {

void SceneRenderer::Impl::Collect(const std::vector<Renderer*>& renderers, const Frustum& frustum,
                                  bool shadowCasters, std::vector<Batch>* transparent, Vec3 eye) {
    std::unordered_map<std::pair<const void*, const void*>, std::vector<Mat4>, PairHash> groups;
    std::unordered_map<std::pair<const void*, const void*>, std::pair<GpuMesh*, const Material*>,
                       PairHash>
        info;
    std::vector<std::pair<float, std::pair<GpuMesh*, std::pair<const Material*, Mat4>>>> blended;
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
        if (!frustum.IntersectsBox(b.center, b.extents))
            continue;
        GpuMesh* g = Upload(mesh);
        if (!g)
            continue;
        const Mat4& m = r->transform().localToWorld();
        if (!shadowCasters && mat->color.a < 0.99f && transparent) {
            blended.push_back({glm::length(b.center - eye), {g, {mat, m}}});
            continue;
        }
        auto key = std::make_pair(static_cast<const void*>(g), static_cast<const void*>(mat));
        groups[key].push_back(m);
        info[key] = {g, mat};
    }
    matrices.clear();
    batches.clear();
    for (auto& [key, list] : groups) {
        const auto [g, mat] = info[key];
        batches.push_back({g, mat, int(matrices.size()), int(list.size()), int(g->indexCount / 3)});
        matrices.insert(matrices.end(), list.begin(), list.end());
    }
    // Fewer state changes: draw all batches of one material together.
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        return a.material != b.material ? a.material < b.material : a.gpu < b.gpu;
    });
    if (transparent) {
        transparent->clear();
        std::sort(blended.begin(), blended.end(),
                  [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [d, item] : blended) {
            transparent->push_back({item.first, item.second.first, int(matrices.size()), 1,
                                    int(item.first->indexCount / 3)});
            matrices.push_back(item.second.second);
        }
    }
    const size_t bytes = matrices.size() * sizeof(Mat4);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (bytes > instanceBytes) {
        instanceBytes = std::max(bytes, instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), matrices.data());
}

void SceneRenderer::Impl::DrawBatch(const Batch& b) {
    glBindVertexArray(b.gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = size_t(b.first) * sizeof(Mat4);
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(base + a * sizeof(Vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, b.gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    stats.drawCalls++;
}

} // namespace qb::render
