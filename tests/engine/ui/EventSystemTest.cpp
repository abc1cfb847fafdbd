// Hit tests, clicks, the pointer-over-UI test, sliders and toggles driven by touches.
#include "UiFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace qb::test {
namespace {

// Tests put touches and mouse moves into `in` and then run frames, which is when clicks and drags
// are worked out from them.
struct EventSystemTest : UiFixture {
    // Makes a button that counts its clicks. The Image gives it an area that a touch can hit. The
    // listener keeps the `clicks` pointer, so the counter must live as long as the button can be
    // pressed.
    Button* MakeButton(const std::string& name, GameObject* parent, Vec2 lowerLeft, Vec2 size,
                       int* clicks) {
        RectTransform* rt = Box(name, parent, lowerLeft, size);
        rt->gameObject().AddComponent<Image>();
        auto* b = rt->gameObject().AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, TheTopmostButtonTakesTheClickAndNothingPassesThrough) {
    int back = 0, front = 0;
    // Back covers 100 to 300 on both axes and Front 200 to 400. The point 250,250 lies in both,
    // while 150,150 lies in Back alone.
    MakeButton("Back", root, {100, 100}, {200, 200}, &back);
    MakeButton("Front", root, {200, 200}, {200, 200}, &front);
    Tap({250, 250});
    EXPECT_EQ(front, 1) << "the later sibling draws on top and takes the hit";
    EXPECT_EQ(back, 0);
    Tap({150, 150});
    EXPECT_EQ(back, 1);

    // A canvas sorted above covers both, even though it was made later... or earlier.
    GameObject* overlayRoot = Make("Overlay");
    auto* overlay = overlayRoot->AddComponent<Canvas>();
    // One canvas unit is one pixel here, so the cover reaches to 220. It hides 150,150 but leaves
    // 250,250 free.
    overlay->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    overlay->sortingOrder = 5;
    auto* cover = Box("Cover", overlayRoot, {0, 0}, {220, 220})->gameObject().AddComponent<Image>();
    canvas->sortingOrder = 1;
    Tap({150, 150});
    EXPECT_EQ(back, 1) << "a plain image on a higher canvas blocks the button";
    EXPECT_EQ(ui.RaycastTopmost({150, 150}), &cover->gameObject());
    // Now 0 against the first canvas's 1, so the order between the two canvases flips with nothing
    // else changed.
    overlay->sortingOrder = 0;
    Tap({150, 150});
    EXPECT_EQ(back, 2) << "now the button's canvas is sorted above";
    overlay->sortingOrder = 5;
    cover->raycastTarget = false;
    Tap({150, 150});
    EXPECT_EQ(back, 3) << "graphics that are not raycast targets let hits through";
    // Hits are listed from front to back, and the button underneath is still included.
    const auto all = ui.RaycastAll({250, 250});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "Front");
    EXPECT_EQ(all[1]->name(), "Back");
}

TEST_F(EventSystemTest, PointerOverUiIsTrueOverAPanelAndFalseOverTheWorld) {
    Box("Panel", root, {0, 0}, {300, 300})->gameObject().AddComponent<Image>();
    GameObject* p = engine.FindByPath("Canvas/Panel");
    ASSERT_NE(p, nullptr);
    struct Case {
        Vec2 at;
        bool over;
    } cases[] = {{{100, 100}, true}, {{299, 10}, true}, {{800, 500}, false}, {{300, 100}, false}};
    // The panel spans 0 to 300. A point at x = 299 is inside, while x = 300 already counts as
    // outside, so two panels side by side do not both claim their shared edge.
    for (const Case& c : cases) {
        in.TouchDown(0, c.at);
        Frames(1);
        EXPECT_EQ(EventSystem::IsPointerOverUI(), c.over) << c.at.x << "," << c.at.y;
        EXPECT_EQ(Application::IsPointerOverUI(), c.over) << "the core hook answers the same";
        EXPECT_EQ(EventSystem::IsPointerOverUI(0), c.over);
        // The finger is lifted and given frames to clear, so each case and the check after the
        // loop start with no touch.
        in.TouchUp(0, c.at);
        Frames(2);
    }
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "no touch and no mouse: not over";
    // No frame runs between the move and the question, so the answer has to follow the mouse's
    // current position.
    in.MouseMove({100, 100});
    EXPECT_TRUE(EventSystem::IsPointerOverUI()) << "the desktop mouse hovering counts";
    in.MouseMove({900, 600});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    // Back over the panel first, so that the false results below come from the group and from
    // hiding, not from the mouse being elsewhere.
    in.MouseMove({100, 100});
    p->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "a group that lets hits through";
    // Restored before the panel is hidden, otherwise the group would still be the cause of the
    // last false.
    p->GetComponent<CanvasGroup>()->blocksRaycasts = true;
    p->SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "hidden panels are not there";
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverTheButtonItWentDownOn) {
    int clicks = 0;
    Button* b = MakeButton("Button", root, {100, 100}, {100, 100}, &clicks);
    const Vec2 in1{150, 150}, out1{400, 400};
    struct Step {
        char what; // d down, m move, u up, c cancel
        Vec2 at;
    };
    // Each case is a whole gesture by one finger. Moving out and back in still clicks, since what
    // counts is where the finger went down and where it came up.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"down and up inside", {{'d', in1}, {'u', in1}}, 1},
        {"up outside", {{'d', in1}, {'m', out1}, {'u', out1}}, 0},
        {"down outside, up inside", {{'d', out1}, {'m', in1}, {'u', in1}}, 0},
        {"out and back in", {{'d', in1}, {'m', out1}, {'m', in1}, {'u', in1}}, 1},
        {"cancelled", {{'d', in1}, {'c', in1}}, 0},
    };
    for (const Case& c : cases) {
        // All cases share one button and one counter, so the count starts again for each gesture.
        clicks = 0;
        for (const Step& s : c.steps) {
            if (s.what == 'd')
                in.TouchDown(0, s.at);
            else if (s.what == 'm')
                in.TouchMove(0, s.at);
            else if (s.what == 'u')
                in.TouchUp(0, s.at);
            else
                in.TouchCancel(0);
            // One frame per step, so that going down, moving and lifting are handled one after
            // another.
            Frames(1);
            if (s.what == 'd') {
                EXPECT_EQ(clicks, 0) << c.name << ": nothing happens on the way down";
            }
        }
        Frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The pressed look must end however the gesture ended, including a cancel and a release
        // elsewhere.
        EXPECT_FALSE(b->isPressed()) << c.name;
    }
    b->interactable = false;
    clicks = 0;
    Tap(in1);
    EXPECT_EQ(clicks, 0) << "not interactable";
    // Switched back on, so that the group alone is responsible for the next refusal.
    b->interactable = true;
    b->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Tap(in1);
    EXPECT_EQ(clicks, 0) << "a group above switches interaction off";
}

TEST_F(EventSystemTest, SliderReportsEveryRealChangeOnce) {
    // The slider runs from x = 100 to x = 300, so a finger at x stands for (x - 100) / 200 of the
    // range.
    RectTransform* area = Box("Slider", root, {100, 100}, {200, 20});
    auto* slider = area->gameObject().AddComponent<Slider>();
    RectTransform* fillArea =
        Element("Fill Area", &area->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* fill = Element("Fill", &fillArea->gameObject(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
    fill->gameObject().AddComponent<Image>();
    slider->fillRect = Ref<RectTransform>(fill);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // The order matters, because each case starts from the value the previous one left. Setting
    // 2.0 is limited to 1 and fires. Setting 1.5 is limited to 1 as well, which is no change, so
    // it stays silent.
    struct Case {
        float set;
        float value;
        bool fires;
    } cases[] = {{0.5f, 0.5f, true},  {0.5f, 0.5f, false}, {2.0f, 1.0f, true},
                 {1.5f, 1.0f, false}, {-1.0f, 0.0f, true}, {0.0f, 0.0f, false}};
    for (const Case& c : cases) {
        const size_t before = seen.size();
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value, c.value) << "set " << c.set;
        EXPECT_EQ(seen.size() - before, c.fires ? 1u : 0u) << "set " << c.set;
    }
    // The fill follows although no listener is told: the count stays at the three changes from the
    // table, and 0.75 * 200 gives a fill 150 wide.
    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f) << "the fill spans to the value";
    EXPECT_TRUE(RectNear(fill->screenRect(), {100, 100, 150, 20}));

    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value, 3);
    const size_t n = seen.size();
    slider->SetValue(3.2f);
    EXPECT_EQ(seen.size(), n) << "rounds to the same whole number: no change";

    // Pressing and dragging move the value to the finger.
    slider->maxValue = 1;
    slider->wholeNumbers = false;
    // Cleared after the range is set back, so the list compared at the end holds just what the
    // finger caused.
    seen.clear();
    in.TouchDown(0, {150, 110});
    Frames(1);
    EXPECT_NEAR(slider->value, 0.25f, 1e-4f);
    // (255 - 100) / 200 = 0.775. The height of 140 is above the slider, which ends at 120, but the
    // drag stays with the slider it began on.
    in.TouchMove(0, {255, 140});
    Frames(1);
    EXPECT_NEAR(slider->value, 0.775f, 1e-4f) << "a slider drags at once, without the threshold";
    // 600 works out to 2.5 and is limited to 1. Lifting at the same spot adds no further report.
    in.TouchMove(0, {600, 140});
    in.TouchUp(0, {600, 140});
    Frames(2);
    EXPECT_FLOAT_EQ(slider->value, 1);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.775f, 1.0f}));
}

TEST_F(EventSystemTest, ToggleFlipsOnAClickAndReportsChangesOnly) {
    RectTransform* rt = Box("Toggle", root, {0, 0}, {50, 50});
    rt->gameObject().AddComponent<Image>();
    auto* t = rt->gameObject().AddComponent<Toggle>();
    auto* check =
        Box("Check", &rt->gameObject(), {0, 0}, {50, 50})->gameObject().AddComponent<Image>();
    // The mark covers the whole toggle. With its hits off, the toggle's own image is what the tap
    // meets.
    check->raycastTarget = false;
    t->graphic = Ref<Graphic>(check);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Tap({25, 25});
    EXPECT_FALSE(t->isOn);
    EXPECT_FALSE(check->enabled()) << "the check mark hides when off";
    Tap({25, 25});
    EXPECT_TRUE(t->isOn);
    EXPECT_TRUE(check->enabled());
    // None of these three calls reports: the first sets what is already set, the second changes it
    // silently, and the third then finds it already off.
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    t->SetIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    t->isOn = true; // a direct write shows at the next layout pass, silently
    Frames(1);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventSystemTest, ListenersMayUnsubscribeWhileTheEventRuns) {
    int clicks = 0;
    Button* b = MakeButton("Button", root, {0, 0}, {10, 10}, &clicks);
    int once = 0, id = 0;
    // `id` is captured by reference because its value is known only after AddListener returns. A
    // captured copy would still hold 0 when the listener runs.
    id = b->onClick.AddListener([&] {
        ++once;
        b->onClick.RemoveListener(id);
    });
    // The first press runs both listeners, and the second finds just the counting one left, hence
    // 2 clicks against 1.
    EXPECT_TRUE(b->Press());
    EXPECT_TRUE(b->Press());
    EXPECT_EQ(once, 1);
    EXPECT_EQ(clicks, 2);
    b->gameObject().SetActive(false);
    EXPECT_FALSE(b->Press()) << "an inactive button does not click";
}

} // namespace
} // namespace qb::test
