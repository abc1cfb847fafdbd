/*
 * Lays out the UI, turns touches, mouse hover and scrolling into calls on component handler
 * interfaces, and builds the list of draw commands. Hit tests and drawing share one gathered list
 * of graphics, sorted back to front: drawing reads it forwards and hit tests read it backwards, so
 * what is seen on top is also hit first. An event goes from the topmost hit up through its parents
 * to the nearest object that handles it. Between frames the system remembers the pressed fingers,
 * with the objects they pressed or may drag, and the hovered object. Layout must run before hit
 * tests, which compare points with the laid-out rectangles.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/RefList.h"
#include "engine/core/Reflection.h"
#include "engine/core/StrCat.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace qb {

// The lower number puts this before UiNavigation (-185), which hit-tests against the layout made
// here.
QB_ENGINE_SYSTEM(UiSystem, -190);

namespace {

// ---- Event dispatch ---------------------------------------------------------------------------

template <class I> bool HasHandler(const GameObject& go) {
    for (auto& c : go.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()))
            return true;
    return false;
}

/// The nearest object from `go` upwards that handles I.
template <class I> GameObject* HandlerUp(GameObject* go) {
    // The search includes the starting object, so a hit on a button's label reaches the button
    // above it. A null start gives null, which lets callers pass a missed raycast straight in.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

/// Runs `fn` on every enabled component of `go` that handles I.
template <class I, class F> void Execute(GameObject* go, F fn) {
    // Callers pass null freely when no handler was found.
    if (!go || go->IsDestroyed() || !go->activeInHierarchy())
        return;
    auto comps = go->components(); // handlers may add components
    for (auto& c : comps)
        if (!c->IsDestroyed() && c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<I*>(c.get()))
                fn(*h);
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width),
                y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give a size of zero, never a negative one: spans 0..100 and
    // 150..200 give x0 = 150, x1 = 100 and a width of 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// ---- Layout walk --------------------------------------------------------------------------------

void FitSubtree(GameObject& go) {
    if (!go.activeInHierarchy())
        return;
    // Children first: a fitter sizes its object by its content, so the sizes below must be settled
    // before it runs.
    for (Transform* c : go.transform().children())
        FitSubtree(c->gameObject());
    for (ContentSizeFitter* f : go.GetComponents<ContentSizeFitter>())
        if (f->enabled())
            f->SetLayout();
}

void PlaceSubtree(GameObject& go) {
    if (!go.activeInHierarchy())
        return;
    // Parents first, the reverse of FitSubtree: children are placed against a parent rectangle
    // that is already up to date.
    if (auto* rt = go.GetComponent<RectTransform>())
        rt->Apply();
    for (LayoutGroup* g : go.GetComponents<LayoutGroup>())
        if (g->enabled())
            g->SetLayout();
    // Sliders and toggles refresh before the walk goes down, so what they change on objects below
    // is applied in this same pass.
    for (Slider* s : go.GetComponents<Slider>())
        s->UpdateVisuals();
    for (Toggle* t : go.GetComponents<Toggle>())
        t->UpdateGraphic();
    for (Transform* c : go.transform().children())
        PlaceSubtree(c->gameObject());
}

} // namespace

void LayoutRebuilder::ForceRebuild(RectTransform& root) {
    // The whole subtree is fitted before any of it is placed, because placing relies on the final
    // sizes. The root canvas itself is not applied again, unlike in UpdateLayout.
    FitSubtree(root.gameObject());
    PlaceSubtree(root.gameObject());
}

// ---- System -------------------------------------------------------------------------------------

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // The callback holds this object's address, so the destructor has to clear it before the
    // object goes away.
    engine_.application().isPointerOverUi = [this] { return IsPointerOverUI(); };
}

UiSystem::~UiSystem() {
    engine_.application().isPointerOverUi = nullptr;
}

UiSystem* UiSystem::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas* c) {
    AddRef(canvases_, c);
}

void UiSystem::Unregister(Canvas* c) {
    RemoveRef(canvases_, c, false);
}

void UiSystem::OnFrameStart() {
    // Layout comes first so that the hit tests below see current rectangles. Hover comes last, so
    // objects switched off by a press or scroll handler are no longer found under the mouse.
    UpdateLayout();
    ProcessPointers();
    ProcessScroll();
    ProcessHover();
}

void UiSystem::OnAfterLateUpdate() {
    // A second layout in the frame picks up what changed since OnFrameStart.
    UpdateLayout();
}

void UiSystem::OnSceneActivated(Scene&) {
    UpdateLayout();
}

void UiSystem::UpdateLayout() {
    auto canvases = canvases_; // callbacks of layout never register, but stay safe
    for (const Ref<Canvas>& r : canvases) {
        Canvas* c = r.Get();
        // Nested canvases are skipped here because the walk from their root canvas reaches them.
        if (!c || !c->isRootCanvas() || !c->isActiveAndEnabled())
            continue;
        c->ApplyRoot();
        FitSubtree(c->gameObject());
        PlaceSubtree(c->gameObject());
    }
}

// ---- Gathering graphics -------------------------------------------------------------------------

void UiSystem::Gather(std::vector<Node>& out) {
    out.clear();
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.Get(); c && c->isRootCanvas() && c->isActiveAndEnabled() &&
                                 c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay)
            roots.push_back(c);
    int index = 0;
    // Inherited settings are passed by value, so a change made at one object reaches its subtree
    // but not its siblings.
    struct State {
        bool clipped;
        Rect clip;
        float alpha;
        bool blocks;
        int order;
    };
    std::function<void(GameObject&, State)> visit = [&](GameObject& go, State s) {
        if (!go.activeInHierarchy() || go.destroyQueued)
            return;
        if (auto* c = go.GetComponent<Canvas>()) {
            if (!c->enabled())
                return; // a switched-off canvas hides its subtree
            // A nested canvas without overrideSorting keeps the order it inherits. One that
            // overrides it moves its graphics in the sorted list, but still inherits clipping and
            // alpha from its parents.
            if (c->overrideSorting || c->isRootCanvas())
                s.order = c->sortingOrder;
        }
        for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25, and one group that does
            // not block stops hits for its whole subtree. A group that ignores its parents starts
            // afresh with its own values.
            if (g->ignoreParentGroups) {
                s.alpha = g->alpha;
                s.blocks = g->blocksRaycasts;
            } else {
                s.alpha *= g->alpha;
                s.blocks = s.blocks && g->blocksRaycasts;
            }
        }
        auto* rt = go.GetComponent<RectTransform>();
        // An object without a RectTransform adds no graphics and no mask, but its children are
        // still visited.
        if (rt) {
            const Rect screen = rt->screenRect();
            for (Graphic* gr : go.GetComponents<Graphic>())
                if (gr->enabled())
                    out.push_back({&go, gr, rt, screen, s.clipped, s.clip, s.alpha, s.blocks,
                                   s.order, index++, rt->transform().lossyScale().y});
            // Runs after the object's own graphics were added, so a mask clips its children and
            // not itself. The break below lets only the first enabled Mask count.
            for (Mask* m : go.GetComponents<Mask>()) {
                if (!m->enabled())
                    continue;
                // A mask inside a mask can only narrow the area: x spans 0..100 and 60..200 leave
                // 60..100.
                s.clip = s.clipped ? Intersect(s.clip, screen) : screen;
                s.clipped = true;
                if (!m->showMaskGraphic)
                    for (Node& n : out)
                        if (n.go == &go)
                            n.alpha = 0; // still takes hits, draws nothing
                break;
            }
        }
        for (Transform* t : go.transform().children())
            visit(t->gameObject(), s);
    };
    for (Canvas* c : roots)
        visit(c->gameObject(), State{false, {}, 1, true, c->sortingOrder});
    // Index breaks ties, so within one sorting order a parent is drawn before its children and
    // earlier siblings before later ones.
    std::stable_sort(out.begin(), out.end(), [](const Node& a, const Node& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                : a.index < b.index;
    });
}

// ---- Hit tests
// ------------------------------------------------------------------------------------

bool UiSystem::HitsAt(Vec2 p, std::vector<Node>& nodes, std::vector<GameObject*>& hits) {
    hits.clear();
    // The list runs back to front, so walking it backwards puts the topmost object first in hits.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Node& n = *it;
        // Alpha is not tested: a fully transparent graphic still takes hits if it is a raycast
        // target.
        if (!n.graphic->raycastTarget || !n.blocksRaycasts || !n.screen.Contains(p))
            continue;
        if (n.clipped && !n.clip.Contains(p))
            continue;
        // Graphics of one object stand next to each other in the list, so comparing with the last
        // hit is enough to add the object once.
        if (hits.empty() || hits.back() != n.go)
            hits.push_back(n.go);
    }
    return !hits.empty();
}

std::vector<GameObject*> UiSystem::RaycastAll(Vec2 screen) {
    std::vector<Node> nodes;
    Gather(nodes);
    std::vector<GameObject*> hits;
    HitsAt(screen, nodes, hits);
    return hits;
}

GameObject* UiSystem::RaycastTopmost(Vec2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

bool UiSystem::IsPointerOverUI() {
    auto* input = engine_.GetSystem<InputSystem>();
    if (!input)
        return false;
    std::vector<Node> nodes;
    // Gathered once and reused for all touches. HitsAt clears hits on each call.
    Gather(nodes);
    std::vector<GameObject*> hits;
    for (const Touch& t : input->touches())
        if (HitsAt(t.position, nodes, hits))
            return true;
    // The hover position counts only while nothing is touching.
    if (input->touches().empty() && input->hasHoverPosition())
        return HitsAt(input->hoverPosition(), nodes, hits);
    return false;
}

bool UiSystem::IsPointerOverUI(int fingerId) {
    auto* input = engine_.GetSystem<InputSystem>();
    if (!input)
        return false;
    for (const Touch& t : input->touches())
        if (t.fingerId == fingerId)
            return RaycastTopmost(t.position) != nullptr;
    // A finger that is not among the current touches is not over the UI.
    return false;
}

// ---- Pointer events -----------------------------------------------------------------------------

void UiSystem::ProcessPointers() {
    auto* input = engine_.GetSystem<InputSystem>();
    if (!input)
        return;
    // Works on a copy, so handlers run inside the loops cannot disturb the list being walked.
    const std::vector<Touch> touches = input->touches();
    // A finger that vanished without an end (input reset) is cancelled.
    for (size_t i = 0; i < pointers_.size();) {
        const int id = pointers_[i].fingerId;
        if (std::none_of(touches.begin(), touches.end(),
                         [id](const Touch& t) { return t.fingerId == id; })) {
            PointerEventData e;
            e.pointerId = id;
            // Copied and erased before Release, which takes a reference that the erase would leave
            // dangling. The index stays, because the next pointer has moved into this slot.
            Pointer p = pointers_[i];
            pointers_.erase(pointers_.begin() + long(i));
            Release(p, e, true);
        } else {
            ++i;
        }
    }
    for (const Touch& t : touches) {
        PointerEventData e;
        e.pointerId = t.fingerId;
        e.position = t.position;
        e.delta = t.deltaPosition;
        auto found = std::find_if(pointers_.begin(), pointers_.end(),
                                  [&](const Pointer& p) { return p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            // A finger that begins again without having ended is first cancelled: the old press
            // gets its up, but no click.
            if (found != pointers_.end()) {
                Pointer old = *found;
                pointers_.erase(found);
                Release(old, e, true);
            }
            Pointer p{t.fingerId, t.position, {}, {}};
            GameObject* hit = RaycastTopmost(t.position);
            e.hit = hit;
            e.pressPosition = t.position;
            e.eligibleForClick = true;
            // The press goes to the nearest object handling pointer-down. If there is none, the
            // nearest click handler is remembered instead, so elements that handle only clicks
            // still work.
            GameObject* press = HandlerUp<IPointerDownHandler>(hit);
            e.pointerPress = press;
            Execute<IPointerDownHandler>(press,
                                         [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
            if (!press)
                press = HandlerUp<IPointerClickHandler>(hit);
            // Press and drag targets are searched separately: a button inside a draggable list can
            // take the press while the list is kept for a drag.
            GameObject* drag = HandlerUp<IDragHandler>(hit);
            e.pointerPress = press;
            e.pointerDrag = drag;
            // This runs before useDragThreshold is stored below, so the handler can switch the
            // threshold off for this press.
            if (drag)
                Execute<IInitializePotentialDragHandler>(
                    drag,
                    [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
            p.press = Ref<GameObject>(press);
            p.drag = Ref<GameObject>(drag);
            p.eligibleForClick = true;
            p.useDragThreshold = e.useDragThreshold;
            pointers_.push_back(p);
            continue;
        }
        if (found == pointers_.end())
            continue; // went down before the UI was there
        // This is a reference into pointers_, so the vector must not change until the release
        // below has made its copy.
        Pointer& p = *found;
        e.pressPosition = p.pressPosition;
        e.hit = RaycastTopmost(t.position);
        e.pointerPress = p.press.Get();
        e.pointerDrag = p.drag.Get();
        e.dragging = p.dragging;
        e.eligibleForClick = p.eligibleForClick;
        // A finger held still sends no drag events, even in the middle of a drag.
        const bool moving = t.deltaPosition != Vec2(0);
        GameObject* drag = p.drag.Get();
        if (drag && moving && t.phase != TouchPhase::Canceled) {
            // The distance is measured from where the finger went down, not from the last frame,
            // so slow movement adds up to a drag too.
            if (!p.dragging && (!p.useDragThreshold ||
                                glm::length(t.position - p.pressPosition) >= kDragThreshold)) {
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
                // Set after the call, so OnBeginDrag still sees dragging as false and the OnDrag
                // that follows in the same frame sees true.
                p.dragging = e.dragging = true;
            }
            if (p.dragging) {
                // A drag takes over from the pressed element: it gets its up, and no click.
                if (GameObject* press = p.press.Get(); press && press != drag) {
                    Execute<IPointerUpHandler>(press,
                                               [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                    p.press.Reset();
                    p.eligibleForClick = e.eligibleForClick = false;
                    e.pointerPress = nullptr;
                }
                Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
            }
        }
        // A finger's last movement is handled above before it is released here, so the drag ends
        // at the final position.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Pointer done = p;
            pointers_.erase(found);
            Release(done, e, t.phase == TouchPhase::Canceled);
        }
    }
}

void UiSystem::ProcessHover() {
    auto* input = engine_.GetSystem<InputSystem>();
    GameObject* now = nullptr;
    // Only the desktop mouse hovers; a finger on a touch screen does not.
    if (input && input->hasHoverPosition() && input->touches().empty())
        now = HandlerUp<IPointerClickHandler>(RaycastTopmost(input->hoverPosition()));
    if (now == hovered_.Get())
        return;
    auto mark = [](GameObject* go, bool on) {
        if (go && !go->IsDestroyed())
            for (Selectable* s : go->GetComponents<Selectable>())
                s->SetHovered(on);
    };
    // The old object is cleared before the new one is marked; null on either side is skipped.
    mark(hovered_.Get(), false);
    mark(now, true);
    hovered_ = Ref<GameObject>(now);
}

void UiSystem::ProcessScroll() {
    auto* input = engine_.GetSystem<InputSystem>();
    if (!input || input->scrollDelta() == Vec2(0))
        return;
    PointerEventData e;
    e.position = input->pointerPosition();
    e.scrollDelta = input->scrollDelta();
    e.hit = RaycastTopmost(e.position);
    // Only the topmost hit and its parents are asked; a scrollable area merely lying underneath
    // gets nothing.
    Execute<IScrollHandler>(HandlerUp<IScrollHandler>(e.hit),
                            [&](IScrollHandler& h) { h.OnScroll(e); });
}

// Ends a press in a fixed order: up, then click, then end of drag. The up is sent on a cancel too,
// so a pressed element is not left waiting for it.
void UiSystem::Release(Pointer& p, PointerEventData& e, bool canceled) {
    GameObject* press = p.press.Get();
    e.pointerPress = press;
    e.pointerDrag = p.drag.Get();
    e.dragging = p.dragging;
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release to lead to the same object as the press: down on a button and up
    // on its label clicks, up elsewhere does not. A pressed object without a click handler gets no
    // click, even if a parent has one.
    if (!canceled && press && p.eligibleForClick && HandlerUp<IPointerClickHandler>(e.hit) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (p.dragging)
        Execute<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

bool UiSystem::Click(GameObject& go, std::string& error) {
    // The tests go from the most general to the most specific, so the error names the first thing
    // in the way. No raycast is made, so a covered element can be clicked as well.
    if (!go.activeInHierarchy()) {
        error = StrCat("'", PathOf(&go), "' is not active");
        return false;
    }
    if (!HasHandler<IPointerClickHandler>(go)) {
        error = StrCat("'", PathOf(&go), "' has no enabled button or toggle");
        return false;
    }
    // Only Selectables that handle clicks themselves can refuse; another kind on the same object
    // does not block the click.
    for (Selectable* s : go.GetComponents<Selectable>())
        if (s->isActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(s) &&
            !s->IsInteractable()) {
            error = StrCat("'", PathOf(&go), "' is not interactable");
            return false;
        }
    PointerEventData e;
    if (auto* rt = go.GetComponent<RectTransform>()) {
        const Rect r = rt->screenRect();
        // Handlers get the element's centre: a rectangle at (100, 40) sized 200 x 60 gives (200,
        // 70).
        e.position = e.pressPosition = Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    e.hit = e.pointerPress = &go;
    e.eligibleForClick = true;
    Execute<IPointerClickHandler>(&go, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    return true;
}

// ---- Draw list ----------------------------------------------------------------------------------

void UiSystem::CollectDrawCommands(std::vector<UiDrawCmd>& out) {
    // Laid out again so that the commands match the UI's state at the time of the call.
    UpdateLayout();
    std::vector<Node> nodes;
    Gather(nodes);
    for (const Node& n : nodes) {
        Color c = n.graphic->color;
        for (Selectable* s : n.go->GetComponents<Selectable>())
            if (s->enabled() && s->targetGraphic.Get() == n.graphic) {
                const Color t = s->CurrentTint();
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
            }
        c.a *= n.alpha;
        // Graphics faded to nothing by a group, or hidden by their mask, are dropped from drawing
        // here but stay in the hit tests.
        if (c.a <= 0 || n.screen.width <= 0 || n.screen.height <= 0)
            continue;
        UiDrawCmd cmd;
        // The full rectangle stays in rect, while a partial fill below shrinks only visibleRect.
        cmd.rect = cmd.visibleRect = n.screen;
        cmd.clipped = n.clipped;
        cmd.clip = n.clip;
        cmd.color = c;
        cmd.sortingOrder = n.sortingOrder;
        cmd.object = n.go;
        if (auto* img = dynamic_cast<Image*>(n.graphic)) {
            cmd.kind = UiDrawCmd::Kind::Image;
            cmd.sprite = img->sprite.path;
            cmd.imageType = int(img->type);
            cmd.border = img->border;
            cmd.borderScale = n.scale;
            cmd.fillMethod = int(img->fillMethod);
            cmd.fillOrigin = img->fillOrigin;
            cmd.fillAmount =
                std::clamp(std::isfinite(img->fillAmount) ? img->fillAmount : 1.0f, 0.0f, 1.0f);
            cmd.fillClockwise = img->fillClockwise;
            if (img->type == Image::Type::Filled && cmd.fillAmount <= 0)
                continue;
            // Only horizontal and vertical fills are cut to a smaller rectangle here; the other
            // methods pass on the full one with their fill settings.
            if (img->type == Image::Type::Filled &&
                img->fillMethod <= Image::FillMethod::Vertical) {
                const int a = img->fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
                const float f = cmd.fillAmount;
                Rect& v = cmd.visibleRect;
                float* pos = a == 0 ? &v.x : &v.y;
                float* len = a == 0 ? &v.width : &v.height;
                // Origin 1 fills from the far end. At x 100, width 200 and fill 0.25, the start
                // moves to 100 + 200 * 0.75 = 250, uvMin becomes 0.75 and the width 50. The shift
                // needs the full length, so the length shrinks afterwards.
                if (img->fillOrigin == 1) {
                    *pos += *len * (1 - f);
                    cmd.uvMin[a] = 1 - f;
                } else {
                    cmd.uvMax[a] = f;
                }
                *len *= f;
            }
            // Map the fill's 0..1 coordinates into the part of the picture shown.
            const Vec4 uv = img->ClampedUvRect();
            for (int a = 0; a < 2; ++a) {
                // uv holds a start and a size per axis. With start 0.5 and size 0.5, a fill from
                // 0.75 to 1 becomes 0.875 to 1.
                cmd.uvMin[a] = uv[a] + cmd.uvMin[a] * uv[a + 2];
                cmd.uvMax[a] = uv[a] + cmd.uvMax[a] * uv[a + 2];
            }
        } else if (auto* txt = dynamic_cast<Text*>(n.graphic)) {
            if (txt->text.empty())
                continue;
            cmd.kind = UiDrawCmd::Kind::Text;
            cmd.text = txt->text;
            // The font follows the object's scale: size 20 at scale 1.5 is drawn at 30.
            cmd.fontSize = float(txt->fontSize) * n.scale;
            cmd.alignment = txt->alignment;
        } else {
            cmd.kind = UiDrawCmd::Kind::Image; // a bare Graphic draws as a solid rectangle
        }
        out.push_back(std::move(cmd));
    }
    // Appended after the sorted graphics, so the ring ends the list.
    AppendFocusRing(out);
}

void UiSystem::AppendFocusRing(std::vector<UiDrawCmd>& out) const {
    GameObject* go = focusRing_.Get();
    auto* rt = go && go->activeInHierarchy() ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt)
        return;
    // Four bars just outside the element: white with a dark edge, readable on any colour.
    const Rect r = rt->screenRect();
    // The highest sorting order among the registered canvases, and at least 0, so the ring is not
    // sorted beneath a dialog.
    int order = 0;
    for (const Ref<Canvas>& r : canvases_)
        if (const Canvas* c = r.Get())
            order = std::max(order, c->sortingOrder);
    auto bar = [&](Rect b, Color c) {
        UiDrawCmd cmd;
        cmd.rect = cmd.visibleRect = b;
        cmd.color = c;
        cmd.sortingOrder = order;
        cmd.object = go;
        out.push_back(std::move(cmd));
    };
    // The dark bars cover 7 to 1 pixels outside the element, and the white ones, added second,
    // cover 5 to 2. That leaves a dark edge of 2 pixels outside the white and 1 inside.
    for (auto [pad, w, c] : {std::tuple{7.0f, 6.0f, Color{0.16f, 0.12f, 0.10f, 0.85f}},
                             std::tuple{5.0f, 3.0f, Color{1, 1, 1, 1}}}) {
        // For an element at (100, 100) sized 200 x 50, the white bars span 95 to 305 across and 95
        // to 155 up.
        const float x0 = r.x - pad, y0 = r.y - pad, x1 = r.x + r.width + pad,
                    y1 = r.y + r.height + pad;
        bar({x0, y0, x1 - x0, w}, c);
        bar({x0, y1 - w, x1 - x0, w}, c);
        bar({x0, y0, w, y1 - y0}, c);
        bar({x1 - w, y0, w, y1 - y0}, c);
    }
}

// ---- Facade
// ----------------------------------------------------------------------------------------

bool EventSystem::IsPointerOverUI() {
    // These static calls also work while no UI system is running: the answer is then false, or
    // null for the raycast.
    auto* ui = UiSystem::Get();
    return ui && ui->IsPointerOverUI();
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    auto* ui = UiSystem::Get();
    return ui && ui->IsPointerOverUI(fingerId);
}

GameObject* EventSystem::RaycastTopmost(Vec2 screen) {
    auto* ui = UiSystem::Get();
    return ui ? ui->RaycastTopmost(screen) : nullptr;
}

} // namespace qb
