#pragma once
// Canvas: the root of a UI tree, and the helpers that act on a whole subtree.
//
// A root canvas (no Canvas above it) in screen-space mode covers the screen: its object is
// placed at the screen centre and scaled so that one canvas unit is `scale()` pixels, and
// every element below it has its world position in screen pixels (y up from the bottom).
// With ScaleWithScreenSize the canvas keeps the reference resolution's proportions: the
// scale blends the width and height ratios in log space by matchWidthOrHeight (0 = width,
// 1 = height). Root canvases draw, and take pointer hits, in sortingOrder (higher on top);
// a nested canvas with overrideSorting gives its subtree its own order.
// World-space canvases are laid out but neither drawn nor hit by the pointer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qb {

class Canvas : public Component {
public:
    /// An object is one drawing surface.
    static constexpr bool kOnePerObject = true;

    enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720}; ///< design size in canvas units
    float matchWidthOrHeight = 0.5f;     ///< 0 follows the width, 1 the height
    float scaleFactor = 1;               ///< pixels per unit with ConstantPixelSize
    int sortingOrder = 0;
    bool overrideSorting = false; ///< nested canvases: use sortingOrder for this subtree
    /// The player's interface size (ScreenState::uiScale) shrinks a screen-size canvas freely
    /// but grows it only while its whole reference resolution stays on screen, so a design
    /// laid out edge to edge never spills off. False for canvases pinned to the screen's edges
    /// with room between (a HUD), which take the full size.
    bool fitsReference = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    /// Pixels per canvas unit (root canvases; 1 for world-space).
    float scale() const;
    /// The share of scale() that comes from the player's interface size (1 when none).
    float userScale() const;
    /// Size in canvas units (screen size / scale for screen-space roots).
    Vec2 canvasSize() const;
    /// The sorting order that applies to this canvas's subtree.
    int effectiveSortingOrder() const;
    /// Places a root canvas's object over the screen (done by every layout pass).
    void ApplyRoot();

    /// Lays out every canvas now (the engine does it each frame start and after LateUpdate).
    static void ForceUpdateCanvases();

private:
    /// Pixels per unit from the screen and the reference resolution alone.
    float BaseScale() const;
};

/// Fades and gates a subtree: alpha multiplies colours; interactable = false makes every
/// Selectable below ignore the pointer; blocksRaycasts = false lets hits pass through.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

/// Clips the drawing and the pointer hits of its children to its own rectangle (a scroll
/// view's viewport). The element's own Image still draws when showMaskGraphic.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

/// A mask with no graphic of its own.
class RectMask2D : public Mask {
public:
    RectMask2D() { showMaskGraphic = false; }
};

} // namespace qb
