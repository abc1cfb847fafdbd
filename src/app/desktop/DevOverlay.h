#pragma once
// The developer overlay (F1): frame time, draw calls and object counts, and an inspector
// of the loaded scenes' objects, their components and reflected fields, editable while the
// game runs. Built with Dear ImGui; call Draw between ImGui::NewFrame and ImGui::Render.
#include "engine/core/Ref.h"

#include <array>
#include <string>

namespace qb {
class Engine;
class GameObject;
} // namespace qb

namespace qb::desktop {

struct OverlayStats {
    float frameMs = 0;  ///< real time of the last frame
    float renderMs = 0; ///< CPU time spent drawing it
    int drawCalls = 0;
    int batches = 0;
    int instances = 0;
    int triangles = 0;
    int particles = 0;
    int uiDrawCalls = 0;
    int visibleRenderers = 0;
};

class DevOverlay {
public:
    bool open = false;
    void Draw(Engine& engine, const OverlayStats& stats);

private:
    void ObjectTree(GameObject& go);
    void Inspector(Engine& engine, GameObject& go);

    Ref<GameObject> selected_;
    std::array<float, 120> frameHistory_{};
    int historyPos_ = 0;
    std::string editKey_;
    std::array<char, 256> editBuf_{};
};

} // namespace qb::desktop
