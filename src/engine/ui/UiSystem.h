#pragma once
// UiSystem: lays out the canvases, routes touches to UI elements, answers the
// pointer-over-UI test and lists what to draw. Everything is computed headless; the
// desktop renderer only draws the list.
//
// Per frame: OnFrameStart (after the InputSystem) lays out and then sends pointer events
// for this frame's touches (see EventData.h); OnAfterLateUpdate lays out again so the draw
// list sees the frame's final state.
//
// Draw order and hit order: root canvases by sortingOrder (ascending), inside a canvas
// depth-first in sibling order — a later sibling draws over an earlier one and its
// children. The topmost hit is the last drawn raycast target under the point, within every
// mask rectangle above it and under no CanvasGroup that stops raycasts.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

#include <string>
#include <vector>

namespace qb {

class Canvas;
class Graphic;
class RectTransform;
struct PointerEventData;

/// One thing for the renderer to draw, in screen pixels with the origin at the BOTTOM-left
/// (flip with TopLeftY for a top-left API such as Dear ImGui). Valid until the next call.
struct UiDrawCmd {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Rect rect;            ///< the element's rectangle on screen
    bool clipped = false; ///< draw only inside `clip` (a mask above the element)
    Rect clip;
    Color color;           ///< final colour: the graphic's colour × press tint × group alpha
    std::string sprite;    ///< Image: picture resource path ("" = solid colour rectangle)
    int imageType = 0;     ///< Image::Type: 0 simple, 1 sliced (nine-slice), 2 tiled, 3 filled
    Vec4 border{0};        ///< sliced: picture pixels (left, bottom, right, top)
    float borderScale = 1; ///< sliced: screen pixels per picture pixel of the border
    int fillMethod = 0;    ///< filled: Image::FillMethod (0 horizontal, 1 vertical, 2..4 radial)
    int fillOrigin = 0;
    float fillAmount = 1; ///< filled: 0..1
    bool fillClockwise = true;
    /// Filled horizontal/vertical: the visible part on screen and its picture coordinates
    /// (0..1, v up). Otherwise the whole rect. Either way inside the image's uvRect (simple and
    /// filled bars; sliced and radial images draw the whole picture).
    Rect visibleRect;
    Vec2 uvMin{0}, uvMax{1};
    std::string text;    ///< Text: UTF-8, '\n' breaks lines
    float fontSize = 14; ///< Text: pixels (canvas font size × canvas scale)
    TextAnchor alignment = TextAnchor::UpperLeft;
    int sortingOrder = 0;               ///< of the canvas it belongs to
    const GameObject* object = nullptr; ///< for the developer overlay; valid during this frame

    /// y of the rect's top edge measured from the top of a screen `screenHeight` high.
    static float TopLeftY(const Rect& r, float screenHeight) {
        return screenHeight - (r.y + r.height);
    }
};

class UiSystem : public EngineSystem {
public:
    /// Pixels a finger must move before a drag begins.
    static constexpr float kDragThreshold = 10;

    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    static UiSystem* Get();

    void OnFrameStart() override;
    void OnAfterLateUpdate() override;
    void OnSceneActivated(Scene& scene) override;

    // --- Layout -----------------------------------------------------------------------------
    /// Sizes fitters, places layout children, syncs every RectTransform and toggle/slider visuals.
    void UpdateLayout();

    // --- Drawing ------------------------------------------------------------------------------
    /// Appends the UI's draw commands in draw order (first = bottom). Lays out first.
    void CollectDrawCommands(std::vector<UiDrawCmd>& out);

    // --- Hit tests ------------------------------------------------------------------------------
    /// Topmost raycast target under a screen point, or nullptr.
    GameObject* RaycastTopmost(Vec2 screen);
    /// Every raycast target under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vec2 screen);
    /// Is any current touch (or, with no touch, the mouse hover position) over the UI?
    bool IsPointerOverUI();
    /// Is finger `fingerId` (currently down) over the UI?
    bool IsPointerOverUI(int fingerId);

    // --- Scripted clicks ------------------------------------------------------------------------
    /// Clicks `go` as a tap on it would: it must be active with an enabled click handler
    /// that is interactable. Returns false with `error` saying why not.
    bool Click(GameObject& go, std::string& error);

    // --- Keyboard focus ring ---------------------------------------------------------------------
    /// Draws a ring around `go` (the UiNavigation's focus) on top of everything; nullptr: none.
    void SetFocusRing(GameObject* go) { focusRing_ = Ref<GameObject>(go); }
    GameObject* focusRing() const { return focusRing_.Get(); }

    // --- Registration (Canvas does this) ------------------------------------------------------
    void Register(Canvas* c);
    void Unregister(Canvas* c);

private:
    struct Node {
        GameObject* go;
        Graphic* graphic;
        RectTransform* rect;
        Rect screen;
        bool clipped;
        Rect clip;
        float alpha;
        bool blocksRaycasts;
        int sortingOrder;
        int index;
        float scale;
    };
    struct Pointer {
        int fingerId;
        Vec2 pressPosition;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
    };

    void Gather(std::vector<Node>& out);
    void ProcessPointers();
    void ProcessScroll();
    void ProcessHover();
    void AppendFocusRing(std::vector<UiDrawCmd>& out) const;
    void Release(Pointer& p, PointerEventData& e, bool canceled);
    bool HitsAt(Vec2 screen, std::vector<Node>& nodes, std::vector<GameObject*>& hits);

    Engine& engine_;
    std::vector<Ref<Canvas>> canvases_; ///< Refs: a destroyed canvas reads empty
    std::vector<Pointer> pointers_;
    Ref<GameObject> focusRing_;
    Ref<GameObject> hovered_; ///< the clickable element under the resting desktop mouse
};

/// The pointer-over-UI test and hit tests of the running engine (static facade).
struct EventSystem {
    /// True while a touch (or the desktop mouse) is over a UI element that takes hits.
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(int fingerId);
    static GameObject* RaycastTopmost(Vec2 screen);
};

} // namespace qb
