// Content files: scenes and templates built from JSON, precise errors, scene switching.
#include "TestEngine.h"

#include "engine/core/Content.h"

namespace qb::test {
namespace {

// Has one field for each kind of value the tests read from content: numbers, text, references to
// an object and to a component, a vector and two kinds of list. The awake counter is static
// because a rejected build leaves no instance to ask.
struct Probe : Component {
    float speed = 0;
    int count = 0;
    std::string label;
    Ref<GameObject> target;
    Ref<Probe> friend_;
    Vec3 offset{0};
    std::vector<int> list;
    std::vector<Ref<GameObject>> many;
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};
// The member friend_ is published under the key "friend", which C++ does not allow as a member
// name. Content files and error messages use these keys.
QB_REFLECT(Probe, qb::Component,
           QB_FIELD(speed) QB_FIELD(count) QB_FIELD(label) QB_FIELD(target).Field("friend",
                                                                                  &Probe::friend_)
               QB_FIELD(offset) QB_FIELD(list) QB_FIELD(many));

// Points the engine at the test data folder, so scene names such as Alpha and template names such
// as Props/Crate are looked up there.
EngineDef DataContent() {
    EngineDef d;
    d.contentRoot = std::string(QB_TEST_DATA) + "/core";
    return d;
}

struct ContentTest : EngineFixture {
    ContentTest() : EngineFixture(DataContent()) {}
    // Parses the text and builds it into a newly created scene. The name inline.json stands in for
    // a file name, and the error messages are expected to repeat it.
    bool Build(const std::string& text) {
        auto parsed = ParseContentText("inline.json", text);
        Scene& s = engine.scenes().CreateScene("Inline");
        return BuildScene(engine, s, *parsed);
    }
};

// The expected values come from the Alpha scene and the templates it uses in the test data, so a
// change there has to be matched here.
TEST_F(ContentTest, ASceneFileBuildsObjectsComponentsReferencesAndTemplates) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Alpha"));
    GameObject* root = engine.FindByPath("Root");
    ASSERT_NE(root, nullptr);
    auto* p = root->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "alpha");
    EXPECT_NEAR(root->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(root->transform().eulerAngles().y, 90, 1e-3);
    // The target is an inactive object: references are resolved to inactive objects as well as
    // active ones.
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "Child");
    EXPECT_FALSE(p->target->activeInHierarchy());
    // This reference names a component, not an object, so the count can be read straight through
    // it.
    ASSERT_TRUE(p->friend_);
    EXPECT_EQ(p->friend_->count, 3);
    GameObject* other = engine.FindByPath("Other");
    EXPECT_EQ(other->tag(), "Player");
    EXPECT_EQ(other->layer(), 4);
    GameObject* crate = engine.FindByPath("Crate2");
    ASSERT_NE(crate, nullptr) << "template instance renamed";
    EXPECT_NEAR(crate->transform().position().x, 5, 1e-5);
    // The instance was renamed to Crate2, and the reference stored in the template still finds the
    // Lid of this very instance.
    EXPECT_EQ(crate->GetComponent<Probe>()->target->name(), "Lid")
        << "template paths resolve inside it";
    EXPECT_EQ(engine.FindByPath("Crate2/Lid")->GetComponent<Probe>()->label, "lid")
        << "override applied";
    EXPECT_EQ(engine.scenes().activeScene()->buildIndex(), 0);
}

TEST_F(ContentTest, MalformedFilesAreRejectedWholeWithTheirLocation) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a fragment of the logged text. The location is a path of keys and zero-based
    // indices: /objects/0/components/0/speed is the speed of the first component of the first
    // object. Some rows give only the tail of the path.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A", )", "not valid JSON at line 1"},
        {R"({"things": []})", "at /objects: expected an array \"objects\""},
        {R"({"objects": [ 5 ]})", "at /objects/0: expected an object"},
        {R"({"objects": [ {"name": 3} ]})", "at /objects/0/name: expected a string"},
        {R"({"objects": [ {"nmae": "A"} ]})", "at /objects/0/nmae: unknown key 'nmae'"},
        {R"({"objects": [ {"components": [ {"type": "Nope"} ]} ]})",
         "at /objects/0/components/0/type: unknown component type 'Nope'"},
        {R"({"objects": [ {"components": [ {"type": "Probe", "speed": "fast"} ]} ]})",
         "at /objects/0/components/0/speed: expected a number"},
        {R"({"objects": [ {"components": [ {"type": "Probe", "count": 1.5} ]} ]})",
         "/count: expected a whole number"},
        {R"({"objects": [ {"components": [ {"type": "Probe", "bogus": 1} ]} ]})",
         "component 'Probe' has no field 'bogus'"},
        {R"({"objects": [ {"components": [ {"type": "Probe", "offset": [1, 2]} ]} ]})",
         "/offset: expected an array of 3 numbers"},
        {R"({"objects": [ {"components": [ {"type": "Probe", "target": "Missing/Path"} ]} ]})",
         "no object at path 'Missing/Path'"},
        {R"({"objects": [ {"layer": "NoSuchLayer"} ]})", "/layer: expected a layer name"},
        {R"({"objects": [ {"tag": "NoSuchTag"} ]})", "unknown tag 'NoSuchTag'"},
        {R"({"objects": [ {"template": "../../etc/passwd"} ]})", "not a valid resource path"},
        {R"({"objects": [ {"template": "Props/Missing"} ]})",
         "template 'Props/Missing' is missing"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "list": [1, "x"]} ]} ]})",
         "/list/1: expected a whole number"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier row could satisfy the checks of a later one.
        capture.Clear();
        const int before = int(engine.scenes().activeScene()->objects().size());
        // The counter is shared by all probes in the program, so it has to start from zero for
        // every row.
        Probe::awakes = 0;
        EXPECT_FALSE(Build(c.text)) << c.text;
        EXPECT_TRUE(capture.Contains(c.message))
            << c.text
            << "\n  log: " << (capture.Entries().empty() ? "" : capture.Entries()[0].text);
        EXPECT_TRUE(capture.Contains("inline.json")) << "names the file";
        // A build is all or nothing: even when the fault lies deep inside a component, as with the
        // second entry of a list, the scene's object count stays the same.
        EXPECT_EQ(int(engine.scenes().activeScene()->objects().size()), before)
            << "nothing half-built: " << c.text;
        EXPECT_EQ(Probe::awakes, 0) << "no component woke: " << c.text;
    }
}

// Two override keys naming one object ("MainPanel/PauseButton" and "MainPanel/PauseButton/")
// read its lists twice: the references the first read left to fix up must not point into
// the list the second read replaced. The second read wins.
TEST_F(ContentTest, TwoOverridesOfOneObjectReadItsListsTwiceSafely) {
    // The same call is used once under the first key and three times under the second, so the
    // onClick list changes length between the two reads, just as the list of references grows from
    // one to four.
    const char* call = R"({"target": "Target", "component": "Button", "method": "Press"})";
    const std::string scene = std::string(R"({ "objects": [
        { "name": "Target", "components": [ { "type": "Button" } ] },
        { "template": "Props/Panel", "name": "Hud", "overrides": {
          "MainPanel/PauseButton": { "Probe": { "many": ["Target"] },
                                     "Button": { "onClick": [)") +
                              call + R"(] } },
          "MainPanel/PauseButton/": { "Probe": { "many": ["Target", "Hud", "Target", "Hud"] },
                                      "Button": { "onClick": [)" +
                              call + "," + call + "," + call + R"(] } } } } ] })";
    ASSERT_TRUE(Build(scene));
    GameObject* button = engine.FindByPath("Hud/MainPanel/PauseButton");
    ASSERT_NE(button, nullptr);
    auto* probe = button->GetComponent<Probe>();
    // Four entries, not five: the second read replaces the list and does not append to it.
    ASSERT_EQ(probe->many.size(), 4u);
    EXPECT_EQ(probe->many[0].Get(), engine.FindByPath("Target"));
    EXPECT_EQ(probe->many[1].Get(), engine.FindByPath("Hud"));
    // The last entry did not exist in the first read's list, so it can only be right if the
    // references of the second read were resolved.
    EXPECT_EQ(probe->many[3].Get(), engine.FindByPath("Hud"));
    // Button is reached through its registered name, as this file does not include its type.
    EXPECT_EQ(button->GetComponentByName("Button")->type()->name, "Button");
}

// LoadScene only accepts the request. The swap comes at the end of the next frame: objects of the
// old scene go and references to them turn empty, while an object passed to DontDestroyOnLoad can
// still be found by its path.
TEST_F(ContentTest, LoadingReplacesScenesButSurvivorsStay) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Alpha"));
    GameObject* keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> root(engine.FindByPath("Root"));
    ASSERT_TRUE(engine.scenes().LoadScene("Beta"));
    EXPECT_TRUE(root) << "a load waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(root);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Beta");
    EXPECT_NE(engine.FindByPath("Keeper"), nullptr);
    EXPECT_NE(engine.FindByPath("BetaRoot"), nullptr);
}

TEST_F(ContentTest, AnUnknownOrBrokenSceneKeepsTheCurrentOne) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Alpha"));
    // All three are refused at the call itself: a name with no scene, a path that climbs out of
    // the folder, and an index that leads to no scene.
    EXPECT_FALSE(engine.scenes().LoadScene("NoSuchScene"));
    EXPECT_FALSE(engine.scenes().LoadScene("../Alpha"));
    EXPECT_FALSE(engine.scenes().LoadScene(7));
    // Gives a load that was queued by mistake the frame it would need to replace Alpha.
    Frames(1);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Alpha");
    EXPECT_TRUE(capture.Contains("NoSuchScene"));
}

TEST_F(ContentTest, BackgroundLoadingHoldsActivationUntilAllowed) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Alpha"));
    auto op = engine.scenes().LoadSceneAsync("Beta");
    ASSERT_TRUE(op);
    // Has to be cleared before the next frame, or the scene could be activated as soon as it is
    // ready.
    op->allowSceneActivation = false;
    Frames(5);
    // A load that is ready but held back reports 0.9 and not done. The last tenth stands for the
    // activation, which takes one more frame once it is allowed.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Alpha");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Beta");
}

TEST_F(ContentTest, InstantiatingATemplateWakesItWithItsPoseSet) {
    GameObject* parent = Make("Parent");
    GameObject* crate =
        engine.resources().Instantiate("Props/Crate", Vec3{1, 0, 2}, Quat{1, 0, 0, 0});
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->transform().position().z, 2, 1e-5);
    // This overload takes a parent in place of a position and rotation, and the new object hangs
    // directly below it.
    GameObject* child = engine.resources().Instantiate("Props/Crate", &parent->transform());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    // A missing template gives a null pointer and a log entry, so callers have to check the
    // result.
    EXPECT_EQ(engine.resources().Instantiate("Props/None"), nullptr);
    EXPECT_TRUE(capture.Contains("no template at 'Props/None'"));
}

TEST(ResourcePaths, OnlyPathsInsideTheContentTreeAreAccepted) {
    struct Case {
        const char* path;
        bool ok;
    };
    // A path is a list of names joined by single forward slashes. Empty, "." and ".." parts are
    // refused, which also rules out a leading, doubled or trailing slash, and so are backslashes,
    // drive prefixes and line breaks. No file needs to exist, as only the text is judged.
    const Case cases[] = {
        {"OutDoor/Animal", true}, {"CoinBurst", true},  {"PuzzleTexture/7", true}, {"", false},
        {"/etc/passwd", false},   {"../secret", false}, {"a/../b", false},         {"a/./b", false},
        {"a//b", false},          {"a\\b", false},      {"C:/x", false},           {"a/b/", false},
        {"a\nb", false},          {"..", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Resources::IsSafePath(c.path), c.ok) << c.path;
}

TEST_F(ContentTest, ReflectedFieldsReadAndWriteAsText) {
    auto* p = Make("A")->AddComponent<Probe>();
    const TypeInfo* t = TypeRegistry::Find("Probe");
    ASSERT_NE(t, nullptr);
    // Turns text into an object for reference fields. The other kinds of field are handed it too,
    // because fromString has one signature for all of them.
    PathResolver r = [this](std::string_view path) { return engine.FindByPath(path, true); };
    EXPECT_TRUE(t->FindField("speed")->fromString(*p, "1.25", r));
    EXPECT_TRUE(t->FindField("offset")->fromString(*p, "(1, 2, 3)", r));
    EXPECT_TRUE(t->FindField("list")->fromString(*p, "[4, 5]", r));
    // The probe sits on the object "A", so this makes it refer to its own object, and toString
    // gives the same path back.
    EXPECT_TRUE(t->FindField("target")->fromString(*p, "A", r));
    // Text that is not a number makes fromString return false instead of storing a guess.
    EXPECT_FALSE(t->FindField("count")->fromString(*p, "many", r));
    // 1.25 has an exact binary form, so it comes back as the same text without rounding noise.
    EXPECT_EQ(t->FindField("speed")->toString(*p), "1.25");
    EXPECT_EQ(t->FindField("offset")->toString(*p), "(1, 2, 3)");
    EXPECT_EQ(t->FindField("list")->toString(*p), "[4, 5]");
    EXPECT_EQ(t->FindField("target")->toString(*p), "A");
}

} // namespace
} // namespace qb::test
