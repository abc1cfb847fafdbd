#pragma once
// A screen-space canvas built in code, and taps and drags through the InputSystem.
#include "TestEngine.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace qb::test {

struct UiFixture : EngineFixture {
    UiSystem& ui = *engine.GetSystem<UiSystem>();
    InputSystem& in = *engine.GetSystem<InputSystem>();
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;

    explicit UiFixture(EngineDef def = {}) : EngineFixture(def) {
        root = Make("Canvas");
        canvas = root->AddComponent<Canvas>();
        canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
        ui.UpdateLayout();
    }

    /// An element under `parent` with its rectangle given by anchors, pivot, position and size.
    RectTransform* Element(const std::string& name, GameObject* parent, Vec2 anchorMin,
                           Vec2 anchorMax, Vec2 pos, Vec2 size, Vec2 pivot = Vec2(0.5f)) {
        GameObject* go = Make(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->Apply();
        return rt;
    }
    /// An element placed by its lower-left corner in the canvas (canvas units from the
    /// bottom-left).
    RectTransform* Box(const std::string& name, GameObject* parent, Vec2 lowerLeft, Vec2 size) {
        return Element(name, parent, Vec2(0), Vec2(0), lowerLeft, size, Vec2(0));
    }
    void Tap(Vec2 p) {
        in.TouchDown(0, p);
        in.TouchUp(0, p);
        Frames(2);
    }
};

inline ::testing::AssertionResult RectNear(const Rect& a, const Rect& b, float eps = 0.01f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps &&
        std::abs(a.width - b.width) <= eps && std::abs(a.height - b.height) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") != (" << b.x
           << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

} // namespace qb::test
