/*
 * Works out how large a canvas is in its own units and how those map to screen pixels. Scaling
 * settings are read from the outermost canvas above, so nested canvases share its scale. ApplyRoot
 * writes the result into the root's transform and rectangle, from which children inherit it.
 * Canvases join UiSystem while enabled and leave it when disabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace qb {

// clang-format off
QB_REFLECT(Canvas, qb::Component,
    QB_FIELD(renderMode) QB_FIELD(uiScaleMode) QB_FIELD(referenceResolution)
    QB_FIELD(matchWidthOrHeight) QB_FIELD(scaleFactor) QB_FIELD(sortingOrder)
    QB_FIELD(overrideSorting) QB_FIELD(fitsReference));
QB_REFLECT(CanvasGroup, qb::Component,
    QB_FIELD(alpha) QB_FIELD(interactable) QB_FIELD(blocksRaycasts) QB_FIELD(ignoreParentGroups));
// clang-format on
QB_REFLECT(Mask, qb::Component, QB_FIELD(showMaskGraphic));
QB_REFLECT(RectMask2D, qb::Mask, );

void Canvas::Awake() {
    EnsureRect(*this);
}

void Canvas::OnEnable() {
    if (auto* ui = gameObject().engine().GetSystem<UiSystem>())
        ui->Register(this);
}

void Canvas::OnDisable() {
    if (auto* ui = gameObject().engine().GetSystem<UiSystem>())
        ui->Unregister(this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>())
            return false;
    return true;
}

// Walks to the very top instead of stopping at the first hit, so the last canvas found is the
// outermost. With none above, the canvas returns itself.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>())
            root = c;
    return root;
}

float Canvas::BaseScale() const {
    const Canvas* root = rootCanvas();
    const ScreenState& s = gameObject().engine().screen();
    const Vec2 ref = root->referenceResolution;
    if (ref.x <= 0 || ref.y <= 0 || s.width <= 0 || s.height <= 0)
        return 1;
    const float lw = std::log2(float(s.width) / ref.x);
    const float lh = std::log2(float(s.height) / ref.y);
    const float m = std::clamp(root->matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the width and height ratios as logarithms, so doubling and halving cancel out. A 1600
    // by 600 screen with an 800 by 600 reference and a match of 0.5 gives 2^0.5, about 1.41, where
    // a plain average would give 1.5.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::userScale() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace ||
        root->uiScaleMode == ScaleMode::ConstantPixelSize)
        return 1;
    const ScreenState& s = gameObject().engine().screen();
    // The clamp alone would let NaN through, so a non-finite setting falls back to 1.
    float user = std::isfinite(s.uiScale) ? std::clamp(s.uiScale, 0.25f, 4.0f) : 1.0f;
    const Vec2 ref = root->referenceResolution;
    if (root->fitsReference && user > 1 && ref.x > 0 && ref.y > 0) {
        // Grows only while the whole design still fits on the screen.
        const float fit = std::min(float(s.width) / ref.x, float(s.height) / ref.y) / BaseScale();
        user = std::max(1.0f, std::min(user, fit));
    }
    return user;
}

float Canvas::scale() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace)
        return 1;
    // Constant-pixel canvases ignore the user's UI scale, and a zero or negative factor counts as
    // 1, which keeps the division in canvasSize valid.
    if (root->uiScaleMode == ScaleMode::ConstantPixelSize)
        return root->scaleFactor > 0 ? root->scaleFactor : 1;
    return BaseScale() * userScale();
}

Vec2 Canvas::canvasSize() const {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) {
        auto* r = GetComponent<RectTransform>();
        return r ? r->sizeDelta : Vec2(0);
    }
    const ScreenState& s = gameObject().engine().screen();
    // Size in canvas units: a 1920 by 1080 screen at scale 1.5 is 1280 by 720.
    return Vec2(float(s.width), float(s.height)) / scale();
}

// The search starts at this canvas and stops at the nearest one that overrides sorting or is a
// root, so a nested canvas without an override takes its ancestor's order.
int Canvas::effectiveSortingOrder() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>())
            if (c->overrideSorting || c->isRootCanvas())
                return c->sortingOrder;
    return sortingOrder;
}

void Canvas::ApplyRoot() {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas())
        return;
    const ScreenState& s = gameObject().engine().screen();
    Transform& t = transform();
    const float k = scale();
    if (auto* r = GetComponent<RectTransform>()) {
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0.5f);
        r->anchoredPosition = Vec2(0);
        r->sizeDelta = canvasSize();
    }
    const Vec3 centre{float(s.width) * 0.5f, float(s.height) * 0.5f, 0};
    // Position, rotation and scale are written only when they differ, so an unchanged canvas
    // leaves its transform untouched.
    if (t.position() != centre)
        t.SetPosition(centre);
    if (t.rotation() != Quat(1, 0, 0, 0))
        t.SetRotation(Quat(1, 0, 0, 0));
    const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    // Dividing by the parent's world scale cancels it out: for k = 2 under a parent scaled by 4,
    // the local scale is 0.5.
    const Vec3 want = Vec3(k) / parentScale;
    if (t.localScale() != want)
        t.SetLocalScale(want);
}

// Does nothing when no engine is current or it has no UiSystem.
void Canvas::ForceUpdateCanvases() {
    if (Engine* e = Engine::Current())
        if (auto* ui = e->GetSystem<UiSystem>())
            ui->UpdateLayout();
}

} // namespace qb
