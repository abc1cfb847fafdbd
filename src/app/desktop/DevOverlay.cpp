/*
 * Draws the engine's live state in an ImGui window and writes edits straight back to the running
 * scenes. Draw shows the statistics, then the object tree, where a click sets selected_, and then
 * the inspector for that object. The inspector turns reflected fields into text and back. The
 * widgets are rebuilt from current values each time, so the class itself keeps little more than
 * the selection, the frame history and the text of the field being typed in.
 */
#include "app/desktop/DevOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <cstdio>
#include <cstring>
#include <imgui.h>

namespace qb::desktop {

void DevOverlay::Draw(Engine& engine, const OverlayStats& s) {
    // A ring of frame times, filled even while the window is closed so that the graph has a past
    // when it opens. After the step, historyPos_ points at the oldest entry, which PlotLines takes
    // as its starting offset.
    frameHistory_[size_t(historyPos_)] = s.frameMs;
    historyPos_ = (historyPos_ + 1) % int(frameHistory_.size());
    if (!open)
        return;
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(440, 620), ImGuiCond_FirstUseEver);
    // Begin returns false when the window is collapsed, yet End must still be called. Its close
    // button clears open.
    if (!ImGui::Begin("Developer (F1)", &open)) {
        ImGui::End();
        return;
    }
    int objects = 0;
    engine.ForEachObject([&](GameObject&) { ++objects; });
    ImGui::Text("frame %.2f ms   render %.2f ms", s.frameMs, s.renderMs);
    // The fixed range of 0 to 66 ms keeps the graph's height comparable from one frame to the
    // next.
    ImGui::PlotLines("##frames", frameHistory_.data(), int(frameHistory_.size()), historyPos_,
                     nullptr, 0, 66.0f, ImVec2(-1, 40));
    // The engine's own timings (the work of a frame, without drawing) from the moment the
    // overlay first opened, or from the start with --stats.
    FrameStats& fs = engine.stats();
    fs.SetEnabled(true);
    FrameStats::Summary work = fs.Frames(), writes = fs.Kind("settings write");
    ImGui::Text("engine work p50 %.2f  p99 %.2f  max %.2f ms", work.p50, work.p99, work.max);
    ImGui::Text("settings writes %zu  p99 %.3f  max %.3f ms", writes.count, writes.p99, writes.max);
    ImGui::Text("draw calls %d (scene) + %d (UI)   batches %d", s.drawCalls, s.uiDrawCalls,
                s.batches);
    ImGui::Text("instances %d   triangles %d   particles %d", s.instances, s.triangles,
                s.particles);
    ImGui::Text("objects %d   visible renderers %d   scene '%s'", objects, s.visibleRenderers,
                engine.scenes().activeScene() ? engine.scenes().activeScene()->name().c_str()
                                              : "-");
    float scale = engine.time().timeScale;
    if (ImGui::SliderFloat("time scale", &scale, 0, 3))
        engine.time().timeScale = scale;
    ImGui::Separator();

    if (ImGui::BeginChild("tree", ImVec2(0, 220), true)) {
        for (Scene* scene : engine.scenes().allScenes()) {
            if (scene->roots().empty())
                continue;
            // The scene's address serves as the ImGui id, so two scenes of the same name fold
            // separately.
            if (ImGui::TreeNodeEx(scene, ImGuiTreeNodeFlags_DefaultOpen, "%s",
                                  scene->name().c_str())) {
                for (GameObject* root : scene->roots())
                    if (!root->IsDestroyed())
                        ObjectTree(*root);
                ImGui::TreePop();
            }
        }
    }
    // EndChild is due whatever BeginChild returned, unlike TreePop, which is due only for an open
    // node.
    ImGui::EndChild();
    // The reference is resolved anew on each draw, as the selected object may have gone since the
    // last one.
    if (GameObject* go = selected_.Get())
        Inspector(engine, *go);
    else
        ImGui::TextDisabled("select an object to inspect it");
    ImGui::End();
}

// Draws one object's row and calls itself for the children while the row is open, so a closed
// branch costs nothing below it.
void DevOverlay::ObjectTree(GameObject& go) {
    const auto& children = go.transform().children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty())
        flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &go)
        flags |= ImGuiTreeNodeFlags_Selected;
    // The push and the pop test the same state, and nothing between them changes it, so ImGui's
    // colour stack stays balanced.
    if (!go.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool openNode = ImGui::TreeNodeEx(&go, flags, "%s", go.name().c_str());
    if (!go.activeInHierarchy())
        ImGui::PopStyleColor();
    // A click on the arrow only folds or unfolds the row; a click elsewhere on it selects the
    // object.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen())
        selected_ = &go;
    if (openNode) {
        for (Transform* c : children)
            if (!c->gameObject().IsDestroyed())
                ObjectTree(c->gameObject());
        ImGui::TreePop();
    }
}

void DevOverlay::Inspector(Engine& engine, GameObject& go) {
    // This is the object's own flag. Under an inactive parent it can be ticked while the tree
    // still shows the object greyed.
    bool active = go.activeSelf();
    if (ImGui::Checkbox("##active", &active))
        go.SetActive(active);
    ImGui::SameLine();
    ImGui::Text("%s   tag %s   layer %d", go.name().c_str(), go.tag().c_str(), go.layer());
    // The widget edits a local copy, three floats starting at p.x, and the setter runs only on a
    // change. Rotation and scale below work alike, and all three are relative to the parent.
    Vec3 p = go.transform().localPosition();
    if (ImGui::DragFloat3("position", &p.x, 0.05f))
        go.transform().SetLocalPosition(p);
    Vec3 e = go.transform().localEulerAngles();
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f))
        go.transform().SetLocalEulerAngles(e);
    Vec3 sc = go.transform().localScale();
    if (ImGui::DragFloat3("scale", &sc.x, 0.02f))
        go.transform().SetLocalScale(sc);

    // Fields are edited as text through the same readers the scenario driver uses, so any
    // reflected type can be changed; references resolve by object path.
    const PathResolver resolve = [&engine](std::string_view path) {
        return engine.FindByPath(path, true);
    };
    // The list is copied, so an edit that adds or removes components does not disturb the loop.
    const auto comps = go.components();
    for (const auto& cptr : comps) {
        Component& c = *cptr;
        if (c.IsDestroyed())
            continue;
        // Widgets are told apart by component address; otherwise two components of one type would
        // share their ids.
        ImGui::PushID(&c);
        bool en = c.enabled();
        if (ImGui::Checkbox("##enabled", &en))
            c.SetEnabled(en);
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(c.typeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            // Goes from the component's own type up through its bases, so inherited fields follow
            // its own.
            for (const TypeInfo* t = c.type(); t; t = t->Base()) {
                for (const FieldInfo& f : t->fields) {
                    ImGui::PushID(f.name.c_str());
                    const std::string value = f.toString(c);
                    if (f.kind == FieldKind::Bool) {
                        bool b = value == "true";
                        if (ImGui::Checkbox(f.name.c_str(), &b))
                            f.fromString(c, b ? "true" : "false", resolve);
                    } else {
                        // Address plus field name, so the same field on two components has two
                        // keys.
                        const std::string key =
                            std::to_string(reinterpret_cast<uintptr_t>(&c)) + f.name;
                        // Only the field being typed in keeps its text between frames.
                        std::array<char, 256> shown{};
                        // The field being edited goes on from editBuf_; the others are filled
                        // afresh from the live value, cut to 255 characters and the terminator.
                        char* buf = editKey_ == key ? editBuf_.data() : shown.data();
                        if (editKey_ != key)
                            std::snprintf(buf, shown.size(), "%s", value.c_str());
                        const bool done = ImGui::InputText(f.name.c_str(), buf, shown.size(),
                                                           ImGuiInputTextFlags_EnterReturnsTrue);
                        // Enter writes the text to the field and ends the edit.
                        if (done) {
                            f.fromString(c, buf,
                                         resolve); // unreadable text leaves the field as it was
                            editKey_.clear();
                        } else if (ImGui::IsItemActive() && editKey_ != key) {
                            // The field has just become active: its text moves to editBuf_, from
                            // which the next frame carries on.
                            editKey_ = key;
                            editBuf_ = shown;
                        } else if (!ImGui::IsItemActive() && editKey_ == key) {
                            // Focus left without Enter: the typed text is dropped and the live
                            // value shows again.
                            editKey_.clear();
                        }
                    }
                    ImGui::PopID();
                }
            }
        }
        ImGui::PopID();
    }
}

} // namespace qb::desktop
