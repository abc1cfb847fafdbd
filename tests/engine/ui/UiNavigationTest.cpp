// Keyboard focus: Tab in reading order, arrows by direction, Enter and Escape, sliders and
// pagers, and elements hidden under a dialog.
#include "UiFixture.h"

#include "engine/ui/EventData.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiNavigation.h"

namespace qb::test {
namespace {

// Keyboard focus is driven the way a player would drive it: a test builds buttons, a slider or a
// dialog on the fixture's canvas, runs a frame, sends key presses through the input system and
// reads back the name of the focused object. Clicks are appended to one shared list of names and
// page turns to a recorder component, so a test can tell which target took a key and how often.
// Expected orders follow from where the elements are placed.
struct Pager : Component, IPageHandler {
    std::vector<int> steps;
    void OnPage(int step) override { steps.push_back(step); }
};

struct UiNavigationTest : UiFixture {
    UiNavigation& nav = *UiNavigation::Get();
    std::vector<std::string> pressed;

    // Sizes each button 100 by 60 from its lower-left corner; a null parent means the canvas root.
    // The listener copies the name, so it stays valid after this call returns.
    Button* MakeButton(const std::string& name, Vec2 lowerLeft, GameObject* parent = nullptr) {
        RectTransform* r = Box(name, parent ? parent : root, lowerLeft, {100, 60});
        r->gameObject().AddComponent<Image>();
        auto* b = r->gameObject().AddComponent<Button>();
        b->onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    // Runs one frame with the key down and one with it up, so that repeated calls count as
    // separate presses and not as one held key. The parameter says qb::Key because this method
    // hides the plain name.
    void Key(qb::Key k) {
        in.SetKey(k, true);
        Frames(1);
        in.SetKey(k, false);
        Frames(1);
    }
    // No focus reads as an empty string, so tests compare names without a null check.
    std::string Focused() {
        GameObject* f = nav.focused();
        return f ? f->name() : "";
    }
};

TEST_F(UiNavigationTest, TabWalksTheButtonsInReadingOrderAndEnterPressesTheFocusedOne) {
    // Two rows: A B on top, C below.
    MakeButton("B", {400, 600});
    // Created after B but expected first: at the same height, x 100 comes before x 400. Creation
    // order would give B first.
    MakeButton("A", {100, 600});
    MakeButton("C", {100, 300});
    Frames(1);
    EXPECT_EQ(Focused(), "") << "nothing has focus until a key asks for it";
    std::vector<std::string> seen;
    // Three buttons and four presses, so the last one shows the wrap from C to A.
    for (int i = 0; i < 4; ++i) {
        Key(Key::Tab);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "A"})) << "and it wraps";
    EXPECT_EQ(ui.focusRing(), nav.focused()) << "the ring is drawn around it";
    Key(Key::Enter);
    EXPECT_EQ(pressed, std::vector<std::string>{"A"});
    // A press with the mouse ends keyboard focus.
    Tap({700, 100});
    // The tap at (700, 100) lies outside all three buttons, so the press itself clears the focus.
    EXPECT_EQ(Focused(), "");
}

TEST_F(UiNavigationTest, ArrowsMoveByDirectionOnMenusOnly) {
    MakeButton("TopLeft", {100, 600});
    MakeButton("TopRight", {600, 600});
    // Its x is 20 off TopLeft's, so Down has to accept a target that is not exactly in line.
    MakeButton("Below", {120, 300});
    Frames(1);
    Key(Key::Down);
    EXPECT_EQ(Focused(), "") << "in play the arrows steer the dog, not the focus";
    // This component on the canvas root is what lets the arrows move the focus; the same key did
    // nothing just before.
    root->AddComponent<KeyboardMenu>();
    Key(Key::Down);
    EXPECT_EQ(Focused(), "TopLeft") << "on a menu the first arrow focuses the first button";
    Key(Key::Down);
    EXPECT_EQ(Focused(), "Below");
    Key(Key::Up);
    EXPECT_EQ(Focused(), "TopLeft");
    Key(Key::Right);
    EXPECT_EQ(Focused(), "TopRight");
    Key(Key::Up);
    EXPECT_EQ(Focused(), "TopRight") << "nothing above: the focus stays";
}

TEST_F(UiNavigationTest, LeftAndRightStepASliderOrPageTheStripOnScreen) {
    root->AddComponent<KeyboardMenu>();
    RectTransform* sr = Box("Volume", root, {100, 600}, {200, 40});
    sr->gameObject().AddComponent<Image>();
    auto* slider = sr->gameObject().AddComponent<Slider>();
    slider->value = 0.5f;
    RectTransform* strip = Box("Strip", root, {100, 200}, {600, 200});
    strip->gameObject().AddComponent<Image>();
    auto* pager = strip->gameObject().AddComponent<Pager>();
    MakeButton("Play", {800, 200});
    Frames(1);
    Key(Key::Right);
    EXPECT_EQ(pager->steps, std::vector<int>{1}) << "no focused slider: the strip pages";
    Key(Key::Tab);
    ASSERT_EQ(Focused(), "Volume");
    Key(Key::Left);
    // One step is 0.1: Left takes 0.5 to 0.4, then two Rights reach 0.6.
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    Key(Key::Right);
    Key(Key::Right);
    EXPECT_FLOAT_EQ(slider->value, 0.6f);
    EXPECT_EQ(pager->steps.size(), 1u) << "the slider took the keys";
}

TEST_F(UiNavigationTest, ADialogKeepsTheFocusAndEscapePressesItsClose) {
    MakeButton("Back", {100, 100})->gameObject().AddComponent<CancelButton>();
    MakeButton("Menu", {400, 100});
    Frames(1);
    Key(Key::Escape);
    EXPECT_EQ(pressed, std::vector<std::string>{"Back"});
    // A dialog over everything: its cover hides the screen's buttons from the keyboard.
    RectTransform* cover = Element("Dialog", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Anchors from 0 to 1 with no size delta stretch the cover over the whole canvas, so Back and
    // Menu both lie under it.
    cover->gameObject().AddComponent<Image>();
    MakeButton("Ok", {600, 400}, &cover->gameObject())->gameObject().AddComponent<CancelButton>();
    MakeButton("Watch", {400, 400}, &cover->gameObject());
    Frames(1);
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        Key(Key::Tab);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Watch", "Ok", "Watch"}));
    // Drops the earlier "Back" entry, which would otherwise still be in the list compared below.
    pressed.clear();
    Key(Key::Escape);
    EXPECT_EQ(pressed, std::vector<std::string>{"Ok"})
        << "the dialog's close, not the screen's back";
    // The last Tab left the focus on Watch, a child of the cover, so hiding the parent must be
    // enough to clear it.
    cover->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(Focused(), "") << "a hidden element loses the focus";
}

TEST_F(UiNavigationTest, TheRestingMouseHighlightsTheButtonUnderIt) {
    Button* a = MakeButton("A", {100, 100});
    Frames(1);
    EXPECT_EQ(a->CurrentTint(), (Color{1, 1, 1, 1}));
    // The button spans 100 to 200 by 100 to 160, so this is its centre; (600, 500) is well
    // outside.
    in.MouseMove({150, 130});
    Frames(1);
    EXPECT_TRUE(a->isHovered());
    EXPECT_EQ(a->CurrentTint(), a->highlightedTint);
    in.MouseMove({600, 500});
    Frames(1);
    EXPECT_FALSE(a->isHovered());
    a->interactable = false;
    in.MouseMove({150, 130});
    Frames(1);
    EXPECT_EQ(a->CurrentTint(), a->disabledTint) << "a disabled button is not highlighted";
}

} // namespace
} // namespace qb::test
