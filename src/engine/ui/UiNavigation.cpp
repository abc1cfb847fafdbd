/*
 * Moves keyboard focus between UI elements and turns key presses into button presses, toggles,
 * slider steps and page turns. Once a frame a stale focus is dropped first, then Tab and the
 * arrows move it, and Enter and Escape are read last, so Enter acts on the focus as just moved.
 * What may take focus is decided by a UiSystem hit test at the element's centre, so the UI must be
 * laid out before this runs. The key actions share the focused object, which is changed through
 * SetFocus so that the drawn ring follows it.
 */
#include "engine/ui/UiNavigation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace qb {

// UiSystem is registered with -190 and comes earlier in the frame, so layout and pointer events
// are done when the keys are read.
QB_ENGINE_SYSTEM(UiNavigation, -185);
QB_REFLECT(CancelButton, qb::Component, );
QB_REFLECT(KeyboardMenu, qb::Component, );

namespace {

UiNavigation* gCurrent = nullptr;

Vec2 Centre(const GameObject& go) {
    auto* r = go.GetComponent<RectTransform>();
    const Rect s = r ? r->screenRect() : Rect{};
    return {s.x + s.width / 2, s.y + s.height / 2};
}

bool IsUnder(const GameObject* hit, const GameObject& root) {
    // The walk starts at the hit itself, so a hit on the button counts as well as one on a label
    // inside it. A null hit gives false.
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root)
            return true;
    return false;
}

} // namespace

UiNavigation::UiNavigation(Engine& engine) : engine_(engine) {
    gCurrent = this;
}

UiNavigation* UiNavigation::Get() {
    return gCurrent;
}

GameObject* UiNavigation::focused() const {
    return focus_.Get();
}

void UiNavigation::SetFocus(GameObject* go) {
    focus_ = Ref<GameObject>(go);
    // Nothing here tests whether the object can take focus; OnFrameStart drops it again if it is
    // hidden or covered.
    if (auto* ui = engine_.GetSystem<UiSystem>())
        ui->SetFocusRing(go);
}

bool UiNavigation::Visible(GameObject& go) const {
    auto* ui = engine_.GetSystem<UiSystem>();
    auto* r = go.GetComponent<RectTransform>();
    if (!ui || !r || !go.activeInHierarchy())
        return false;
    const Rect s = r->screenRect();
    if (s.width <= 0 || s.height <= 0)
        return false;
    // The topmost hit may be a child, such as a label drawn over its button. An element with no
    // graphic taking hits at its centre, on itself or below it, counts as not visible.
    return IsUnder(ui->RaycastTopmost(Centre(go)), go);
}

std::vector<Selectable*> UiNavigation::Candidates() const {
    std::vector<Selectable*> out;
    // Visible is tested last because each call gathers and sorts the UI's graphics again.
    for (Selectable* s : engine_.FindObjectsOfType<Selectable>())
        if (s->isActiveAndEnabled() && s->IsInteractable() && Visible(s->gameObject()))
            out.push_back(s);
    // Reading order: rows of 24 pixels from the top, then left to right.
    auto key = [](Selectable* s) {
        // Screen y grows upwards, so the row is negated to sort the top first. Centres at y 700
        // and 690 both round to row 29 and are ordered by x; one at 650 is row 27 and comes after
        // them.
        const Vec2 c = Centre(s->gameObject());
        return std::pair(-std::round(c.y / 24), c.x);
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](Selectable* a, Selectable* b) { return key(a) < key(b); });
    return out;
}

bool UiNavigation::MenuOnScreen() const {
    for (KeyboardMenu* m : engine_.FindObjectsOfType<KeyboardMenu>())
        if (m->isActiveAndEnabled())
            return true;
    return false;
}

void UiNavigation::OnFrameStart() {
    auto* in = engine_.GetSystem<InputSystem>();
    if (!in || held_)
        return;
    for (const Touch& t : in->touches())
        if (t.phase == TouchPhase::Began && focus_)
            SetFocus(nullptr);
    GameObject* f = focus_.Get();
    // The local f is cleared along with the focus, because the arrow test below reads it to decide
    // whether a menu is needed.
    if (f && !(f->activeInHierarchy() && Visible(*f)))
        SetFocus(f = nullptr);
    if (in->KeyPressedThisFrame(Key::Tab))
        Next(+1);
    const bool up = in->KeyPressedThisFrame(Key::Up), down = in->KeyPressedThisFrame(Key::Down),
               left = in->KeyPressedThisFrame(Key::Left),
               right = in->KeyPressedThisFrame(Key::Right);
    // Looking for a menu walks the scene's objects: only when an arrow asks for it.
    if (!(up || down || left || right) || !(f || MenuOnScreen()))
        return void(Keys(*in));
    // The four tests are independent: two arrows pressed in one frame both act, in this order.
    if (up)
        Move({0, 1});
    if (down)
        Move({0, -1});
    if (left)
        Horizontal(-1);
    if (right)
        Horizontal(+1);
    Keys(*in);
}

void UiNavigation::Keys(InputSystem& in) {
    if (in.KeyPressedThisFrame(Key::Enter))
        Submit();
    if (in.KeyPressedThisFrame(Key::Escape))
        Cancel();
}

void UiNavigation::Next(int step) {
    const auto all = Candidates();
    if (all.empty())
        return SetFocus(nullptr);
    auto it = std::find_if(all.begin(), all.end(),
                           [&](Selectable* s) { return &s->gameObject() == focus_.Get(); });
    // With nothing focused, -1 makes a forward step land on the first element, and 0 makes a
    // backward step wrap to the last.
    int i = it == all.end() ? (step > 0 ? -1 : 0) : int(it - all.begin());
    // Adding the size keeps a step of -1 from going negative: of 3 elements, index 0 gives (0 - 1
    // + 3) % 3 = 2.
    i = (i + step + int(all.size())) % int(all.size());
    SetFocus(&all[size_t(i)]->gameObject());
}

void UiNavigation::Move(Vec2 direction) {
    GameObject* f = focus_.Get();
    const auto all = Candidates();
    // The first arrow press only shows the focus, on the first element in reading order, whatever
    // the direction.
    if (!f) {
        if (!all.empty())
            SetFocus(&all.front()->gameObject());
        return;
    }
    const Vec2 from = Centre(*f);
    Selectable* best = nullptr;
    float bestScore = 1e30f;
    for (Selectable* s : all) {
        if (&s->gameObject() == f)
            continue;
        const Vec2 d = Centre(s->gameObject()) - from;
        const float along = glm::dot(d, direction);
        // Skips elements behind or level with the focused one; more than a pixel of progress is
        // required.
        if (along <= 1)
            continue;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Sideways distance costs double, so elements straight ahead win. Going down, one 100
        // below scores 100, while one 40 below and 50 aside scores 40 + 2 * 50 = 140.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best)
        SetFocus(&best->gameObject());
}

void UiNavigation::Horizontal(int step) {
    if (GameObject* f = focus_.Get())
        if (auto* slider = f->GetComponent<Slider>(); slider && slider->IsInteractable()) {
            const float span = slider->maxValue - slider->minValue;
            // A range of 0 to 50 moves by 5 a press, but a whole-number slider moves by 1 whatever
            // its range.
            const float by = slider->wholeNumbers ? 1 : span / 10;
            slider->SetValue(slider->value + by * float(step));
            return;
        }
    // A strip or gallery on screen pages.
    IPageHandler* pager = nullptr;
    engine_.ForEachObject([&](GameObject& go) {
        // ForEachObject goes on after a match, so later objects are skipped here and the first
        // pager found wins.
        if (pager || !go.activeInHierarchy())
            return;
        for (auto& c : go.components())
            if (auto* h = dynamic_cast<IPageHandler*>(c.get());
                h && c->isActiveAndEnabled() && Visible(go)) {
                pager = h;
                return;
            }
    });
    if (pager) {
        pager->OnPage(step);
        return;
    }
    Move({float(step), 0});
}

void UiNavigation::Submit() {
    GameObject* f = focus_.Get();
    if (!f)
        return;
    // A Button takes precedence over a Toggle on the same object. The focus is not dropped when an
    // element stops being interactable, hence the toggle's own test.
    if (auto* b = f->GetComponent<Button>())
        b->Press();
    else if (auto* t = f->GetComponent<Toggle>(); t && t->IsInteractable())
        t->SetIsOn(!t->isOn);
}

void UiNavigation::Cancel() {
    // The last one drawn is the topmost: a dialog's close over the screen's back.
    Button* top = nullptr;
    auto* ui = engine_.GetSystem<UiSystem>();
    if (!ui)
        return;
    int bestOrder = -1 << 30;
    for (CancelButton* c : engine_.FindObjectsOfType<CancelButton>()) {
        GameObject& go = c->gameObject();
        auto* b = go.GetComponent<Button>();
        if (!b || !c->isActiveAndEnabled() || !b->IsInteractable() || !Visible(go))
            continue;
        auto* r = go.GetComponent<RectTransform>();
        Canvas* canvas = r ? r->canvas() : nullptr;
        const int order = canvas ? canvas->effectiveSortingOrder() : 0;
        // With a back button on order 0 and a dialog's close on order 10, the close wins. On equal
        // orders the later one found wins.
        if (!top || order >= bestOrder) {
            top = b;
            bestOrder = order;
        }
    }
    if (top)
        top->Press();
}

} // namespace qb

// Scenario expectation: expect focus PATH|none   the element with keyboard focus
#include "engine/core/Script.h"
#include "engine/core/ScriptTargets.h"

namespace qb {
namespace {
bool ExpectFocus(ScriptContext& ctx, const ScriptArgs& a) {
    if (a.size() != 1)
        return ctx.Fail("usage: expect focus PATH|none");
    UiNavigation* nav = UiNavigation::Get();
    GameObject* seen = nav ? nav->focused() : nullptr;
    const std::string seenPath = seen ? PathOf(seen) : "none";
    // "none" is tested before the path is resolved, so it always means no focus. A missing
    // UiNavigation also counts as no focus.
    if (Unquote(a[0]) == "none")
        return seen ? ctx.Fail("expected no focus, seen " + seenPath) : true;
    std::string error;
    GameObject* want = ResolveObject(ctx.engine, Unquote(a[0]), error);
    if (!want)
        return ctx.Fail(error);
    if (want != seen)
        return ctx.Fail("expected the focus on " + PathOf(want) + ", seen " + seenPath);
    return true;
}
} // namespace
} // namespace qb

QB_SCRIPT_EXPECT(focus, qb::ExpectFocus);
