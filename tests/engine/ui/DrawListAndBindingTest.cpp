// What the renderer is handed, buttons bound to operations in content, and the UI's
// scenario commands.
#include "UiFixture.h"

#include "engine/core/Content.h"
#include "engine/core/Script.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace qb::test {

/// Receives UI events bound in content.
struct UiBindProbe : Component {
    // UiBindProbe has one plain field for each operation, so a test can tell which call arrived
    // and with what argument.
    int hits = 0;
    std::string said;
    // Starts below the slider's 0 to 1 range, so a call that never arrived cannot look like a
    // reported value.
    float level = -1;
    void Hit() { ++hits; }
    void Say(std::string s) { said = std::move(s); }
    void Level(float v) { level = v; }
};
// Content finds operations by their registered names. Hit takes no argument, Say a string and
// Level a float, which lets the tests cover a call without an argument, one with a fixed argument
// and one fed by the event itself.
QB_REFLECT(UiBindProbe, qb::Component, QB_FIELD(hits) QB_OP(Hit) QB_OP(Say) QB_OP(Level));

namespace {

struct DrawListTest : UiFixture {};

// Builds a small tree and checks each command against numbers worked out by hand. Canvas units are
// doubled to get pixels, and positions count from the lower left.
TEST_F(DrawListTest, CommandsComeInDrawOrderWithScaleClipAndFill) {
    canvas->scaleFactor = 2;
    RectTransform* panel = Box("Panel", root, {10, 10}, {100, 100});
    panel->gameObject().AddComponent<Image>()->color = {1, 0, 0, 1};
    // The group sits on the panel's own object and still applies to it: colour alpha 1 times 0.5
    // gives the 0.5 expected below.
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* label =
        Box("Label", &panel->gameObject(), {0, 0}, {100, 20})->gameObject().AddComponent<Text>();
    label->text = "Coins";
    label->fontSize = 10;
    auto* bar =
        Box("Bar", &panel->gameObject(), {0, 50}, {80, 10})->gameObject().AddComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.25f;
    bar->sprite = Sprite{"UI/Bar"};
    // In pixels the mask covers 400 to 500 across and 0 to 100 up. The child starts at its centre
    // and reaches well past its right and top edges, so it has to be clipped.
    RectTransform* mask = Box("Mask", root, {200, 0}, {50, 50});
    mask->gameObject().AddComponent<Image>();
    mask->gameObject().AddComponent<RectMask2D>();
    Box("Inside", &mask->gameObject(), {25, 25}, {100, 100})->gameObject().AddComponent<Image>();
    Box("Clear", root, {0, 0}, {5, 5})->gameObject().AddComponent<Image>()->color = {1, 1, 1, 0};

    std::vector<UiDrawCmd> cmds;
    ui.CollectDrawCommands(cmds);
    // A parent comes before its children and siblings follow in the order they were made: Panel,
    // Label, Bar, then Inside. The checks below index into that order, so a new element in the
    // setup shifts them.
    ASSERT_EQ(cmds.size(), 4u) << "the mask draws nothing itself; fully clear images are skipped";
    EXPECT_EQ(cmds[0].object->name(), "Panel");
    EXPECT_TRUE(RectNear(cmds[0].rect, {20, 20, 200, 200}));
    EXPECT_FLOAT_EQ(cmds[0].color.a, 0.5f) << "the group's alpha";
    EXPECT_EQ(cmds[1].kind, UiDrawCmd::Kind::Text);
    EXPECT_EQ(cmds[1].text, "Coins");
    EXPECT_FLOAT_EQ(cmds[1].fontSize, 20) << "font size in pixels";
    EXPECT_EQ(cmds[2].sprite, "UI/Bar");
    // Offsets add up through the parent before scaling: x is (10 + 0) * 2 = 20 and y is (10 + 50)
    // * 2 = 120. The full width is 80 * 2 = 160, and a quarter fill leaves 40.
    EXPECT_TRUE(RectNear(cmds[2].visibleRect, {20, 120, 40, 20}));
    // The texture range shrinks with the fill, so the picture is cut off at a quarter instead of
    // squeezed into the smaller rectangle.
    EXPECT_EQ(cmds[2].uvMax, Vec2(0.25f, 1));
    EXPECT_EQ(cmds[3].object->name(), "Inside");
    EXPECT_TRUE(cmds[3].clipped);
    EXPECT_TRUE(RectNear(cmds[3].clip, {400, 0, 100, 100}));
    // The panel's top edge is 20 + 200 = 220 pixels above the bottom, which is 500 below the top
    // of a 720-pixel screen.
    EXPECT_FLOAT_EQ(UiDrawCmd::TopLeftY(cmds[0].rect, 720), 720 - 220);
}

TEST_F(DrawListTest, ImageShowsItsPartOfThePictureAndNeverSamplesOutsideIt) {
    struct Case {
        Vec4 uvRect;
        Vec2 uvMin, uvMax;
    };
    // uvRect is x, y, width and height, while the expected values are two corners. The second case
    // gives 0.25 + 0.25 = 0.5 and 0.5 + 0.5 = 1. In the third, x runs from 0.8 to 1.3 and y from
    // -0.5 to 1.5, and both are cut to the range 0 to 1.
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0}, {1, 1}},                         // the whole picture
        {{0.25f, 0.5f, 0.25f, 0.5f}, {0.25f, 0.5f}, {0.5f, 1}}, // one cut-out piece
        {{0.8f, -0.5f, 0.5f, 2}, {0.8f, 0}, {1, 1}},            // kept inside the picture
        {{NAN, 0, 1, 1}, {0, 0}, {1, 1}},                       // nonsense shows the whole picture
    };
    for (const Case& c : cases) {
        auto* piece = Box("Piece", root, {0, 0}, {40, 40})->gameObject().AddComponent<Image>();
        piece->sprite = Sprite{"Pictures/P"};
        piece->uvRect = c.uvRect;
        std::vector<UiDrawCmd> cmds;
        ui.CollectDrawCommands(cmds);
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].uvMin, c.uvMin);
        EXPECT_EQ(cmds[0].uvMax, c.uvMax);
        // Removed at once, because the next case and the bar below both expect exactly one
        // command.
        engine.DestroyImmediate(&piece->gameObject());
    }
    // A filled bar inside a cut-out fills within it.
    auto* bar = Box("Bar", root, {0, 0}, {40, 40})->gameObject().AddComponent<Image>();
    bar->type = Image::Type::Filled;
    // The cut-out spans 0.5 to 1 across, so half a fill ends at 0.5 + 0.5 * 0.5 = 0.75, not at 0.5
    // of the whole picture.
    bar->fillAmount = 0.5f;
    bar->uvRect = {0.5f, 0, 0.5f, 1};
    std::vector<UiDrawCmd> cmds;
    ui.CollectDrawCommands(cmds);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].uvMin, Vec2(0.5f, 0));
    EXPECT_EQ(cmds[0].uvMax, Vec2(0.75f, 1));
}

TEST_F(DrawListTest, ContentBindsEventsToOperationsAndRejectsBadBindings) {
    // Covers both accepted shapes of a binding: a list of calls under onClick and a single object
    // under onValueChanged.
    const char* good =
        R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Probe", "components": [{"type": "UiBindProbe"}]},
        {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Menu/Probe", "component": "UiBindProbe", "method": "Hit"},
                                           {"target": "Menu/Probe", "component": "UiBindProbe", "method": "Say", "arg": "hello"}]}]},
        {"name": "Music", "components": [{"type": "RectTransform"},
            {"type": "Slider", "onValueChanged": {"target": "Menu/Probe", "component": "UiBindProbe", "method": "Level"}}]}
    ]}]})";
    ASSERT_TRUE(
        BuildScene(engine, *engine.scenes().activeScene(), *ParseContentText("good.json", good)));
    auto* probe = engine.FindByPath("Menu/Probe")->GetComponent<UiBindProbe>();
    // One press runs both bound calls, and the fixed "arg" from the content reaches Say as its
    // string.
    ASSERT_TRUE(engine.FindByPath("Menu/Play")->GetComponent<Button>()->Press());
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->said, "hello");
    // This binding has no "arg", so Level depends on the value the event carries. A click carries
    // none, which is why Say without "arg" is among the rejected cases below.
    engine.FindByPath("Menu/Music")->GetComponent<Slider>()->SetValue(0.3f);
    EXPECT_FLOAT_EQ(probe->level, 0.3f) << "the slider's own value is the argument";

    // `call` is one binding object to be placed in a button's onClick list, and `says` is a piece
    // of the message its failure must log.
    struct Bad {
        const char* call;
        const char* says;
    } bad[] = {
        {R"({"target": "Menu/Nobody", "component": "UiBindProbe", "method": "Hit"})",
         "no object at path"},
        {R"({"target": "Bad/Probe", "component": "Button", "method": "Hit"})",
         "has no component 'Button'"},
        {R"({"target": "Bad/Probe", "component": "UiBindProbe", "method": "Nope"})",
         "no registered operation 'Nope'"},
        {R"({"target": "Bad/Probe", "component": "UiBindProbe", "method": "Say"})",
         "takes 1 argument"},
        {R"({"target": "Bad/Probe", "method": "Hit"})", "needs \"component\""},
        {R"({"target": "Bad/Probe", "component": "UiBindProbe", "method": "Hit", "args": 1})",
         "unknown key 'args'"},
    };
    for (const Bad& b : bad) {
        // Wraps the call in an otherwise valid file, so the binding is the one thing that can make
        // the build fail. Probe belongs to the same file, which shows that a target may be an
        // object still being built.
        const std::string text =
            std::string(
                R"({"objects": [{"name": "Bad", "components": [{"type": "Canvas"}], "children": [
            {"name": "Probe", "components": [{"type": "UiBindProbe"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [)") +
            b.call + "]}]}]}]}";
        // Without this, a message logged for an earlier case could satisfy the checks for this
        // one.
        capture.Clear();
        EXPECT_FALSE(
            BuildScene(engine, *engine.scenes().activeScene(), *ParseContentText("bad.json", text)))
            << b.call;
        EXPECT_TRUE(capture.Contains(b.says)) << b.call;
        // The location is a path of zero-based indices: first object, its second child B, that
        // child's first component, and the first onClick entry. It holds for each case because the
        // wrapper never changes.
        EXPECT_TRUE(capture.Contains("bad.json: at /objects/0/children/1/components/0/onClick/0"))
            << b.call;
        // This also keeps the cases apart, since a leftover "Bad" object could answer the next
        // case's "Bad/Probe" lookup.
        EXPECT_EQ(engine.FindByPath("Bad"), nullptr) << "nothing of a bad file is built";
    }
}

struct UiScriptTest : UiFixture {
    // Runs one scenario command directly, without a script around it. `a` must start with the
    // command's name, and the rest become its arguments. `expect` selects the table of
    // expectations instead of the table of actions. The result is the command's own success flag,
    // and `error` receives its message if the caller asks for it.
    bool Run(std::vector<std::string> a, bool expect, std::string* error = nullptr) {
        const std::string name = a[0];
        a.erase(a.begin());
        const ScriptCommand* cmd =
            expect ? ScriptCommands::FindExpect(name) : ScriptCommands::Find(name);
        EXPECT_NE(cmd, nullptr) << name;
        // A new context for each run, so an error from one command cannot show up in the next.
        ScriptContext ctx{engine, {}, 0, {}, {}, 0, {}};
        const bool ok = (*cmd)(ctx, a);
        if (error)
            *error = ctx.error;
        return ok;
    }
};

TEST_F(UiScriptTest, ClickAndExpectationsOnUiState) {
    RectTransform* b = Box("Play", root, {0, 0}, {50, 50});
    b->gameObject().AddComponent<Image>();
    int clicks = 0;
    b->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto* slider = Box("Music", root, {100, 0}, {100, 10})->gameObject().AddComponent<Slider>();
    slider->value = 0.5f;
    auto* toggle = Box("Sound", root, {300, 0}, {10, 10})->gameObject().AddComponent<Toggle>();
    auto* text = Box("Coins", root, {400, 0}, {10, 10})->gameObject().AddComponent<Text>();
    text->text = "200";

    EXPECT_TRUE(Run({"click", "Canvas/Play"}, false));
    EXPECT_EQ(clicks, 1);
    // There is a single Button in this scene, so a lookup by type lands on the same object as the
    // path above.
    EXPECT_TRUE(Run({"click", "@Button"}, false)) << "by type";
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(Run({"slider", "Canvas/Music", "==", "0.5"}, true));
    EXPECT_TRUE(Run({"slider", "Canvas/Music", "<", "0.6"}, true));
    EXPECT_TRUE(Run({"toggle", "Canvas/Sound", "true"}, true));
    EXPECT_TRUE(Run({"text", "Canvas/Coins", "\"200\""}, true));
    // As numbers 200 and 200.0 would be equal and this check would fail.
    EXPECT_TRUE(Run({"text", "Canvas/Coins", "!=", "\"200.0\""}, true)) << "texts compare as texts";

    // The toggle was on until here. Turning it off makes the same expectation that passed above
    // fail in the table below.
    toggle->SetIsOn(false);
    struct Bad {
        std::vector<std::string> args;
        bool expect;
        const char* says;
    } bad[] = {
        {{"slider", "Canvas/Music", ">", "0.5"}, true, "is 0.5, expected > 0.5"},
        {{"toggle", "Canvas/Sound", "true"}, true, "is false"},
        {{"text", "Canvas/Coins", "\"199\""}, true, "is \"200\""},
        {{"slider", "Canvas/Play", "==", "1"}, true, "has no slider"},
        {{"click", "Canvas/Nothing"}, false, "no object at 'Canvas/Nothing'"},
        {{"click", "Canvas/Coins"}, false, "no enabled button"},
    };
    // Failing is not enough: each message must also give the actual value or the reason, so that a
    // broken scenario can be understood from its log.
    for (const Bad& x : bad) {
        std::string error;
        EXPECT_FALSE(Run(x.args, x.expect, &error)) << x.args[0];
        EXPECT_NE(error.find(x.says), std::string::npos) << error;
    }
    b->gameObject().GetComponent<Button>()->interactable = false;
    std::string error;
    EXPECT_FALSE(Run({"click", "Canvas/Play"}, false, &error));
    EXPECT_NE(error.find("not interactable"), std::string::npos) << error;
    // The button is still not interactable here, yet the message speaks of the inactive object, so
    // that check has to come first.
    b->gameObject().SetActive(false);
    EXPECT_FALSE(Run({"click", "Canvas/Play"}, false, &error));
    EXPECT_NE(error.find("not active"), std::string::npos) << error;
    // Still the two clicks from the start: none of the refused ones reached the listener.
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace qb::test
