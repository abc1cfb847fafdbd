// The player's settings in the stored settings: defaults are today's game, every bad stored
// value falls back to its default with one log line, what the player chose comes back on
// the next run and reaches the input, the screen and the palette.
#include "TestEngine.h"

#include "engine/input/InputSystem.h"
#include "platform/palette/ColourPalette.h"
#include "screens/settings/GameSettings.h"
#include "screens/settings/SettingsSystem.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace qb::test {
namespace {

using Binding = InputSystem::Binding;

struct GameSettingsTest : EngineFixture {
    SettingsStore& store = engine.settings();
};

TEST_F(GameSettingsTest, AFreshProfilePlaysAsTheGameAlwaysDid) {
    const settings::Values v = settings::Load(store);
    EXPECT_FLOAT_EQ(v.uiScale, 1);
    EXPECT_FALSE(v.fullScreen);
    EXPECT_FALSE(v.colourSafe);
    EXPECT_FALSE(v.captions);
    EXPECT_FALSE(v.carryToggle);
    EXPECT_FLOAT_EQ(v.music, 1);
    EXPECT_FLOAT_EQ(v.sound, 1);
    const auto& actions = settings::ControlActions();
    EXPECT_EQ(v.bindings[0], (Binding{Key::W, Key::Up, GamepadButton::DPadUp}));
    EXPECT_EQ(v.bindings[4], (Binding{Key::Space, Key::Count, GamepadButton::A}));
    EXPECT_EQ(v.bindings[8], (Binding{Key::N, Key::Count, GamepadButton::LeftShoulder}));
    EXPECT_STREQ(actions[8].id, "Sniff");
    EXPECT_EQ(capture.Count("Settings:"), 0);
    // Saving the defaults writes nothing: a fresh profile stays free of our keys.
    settings::Save(store, v);
    EXPECT_FALSE(store.HasKey("SettingsUiScale"));
    EXPECT_FALSE(store.HasKey("SettingsKey.Jump"));
}

TEST_F(GameSettingsTest, EveryBadStoredValueFallsBackToItsDefaultWithALogLine) {
    struct Case {
        const char* key;
        std::function<void(SettingsStore&)> write;
        std::function<bool(const settings::Values&)> isDefault;
    } cases[] = {
        {"SettingsUiScale", [](SettingsStore& s) { s.SetFloat("SettingsUiScale", 7); },
         [](const settings::Values& v) { return v.uiScale == 1; }},
        {"SettingsUiScale", [](SettingsStore& s) { s.SetFloat("SettingsUiScale", 0.2f); },
         [](const settings::Values& v) { return v.uiScale == 1; }},
        {"SettingsUiScale", [](SettingsStore& s) { s.SetFloat("SettingsUiScale", NAN); },
         [](const settings::Values& v) { return v.uiScale == 1; }},
        {"SettingsFullScreen", [](SettingsStore& s) { s.SetInt("SettingsFullScreen", 2); },
         [](const settings::Values& v) { return !v.fullScreen; }},
        {"SettingsCaptions", [](SettingsStore& s) { s.SetInt("SettingsCaptions", -1); },
         [](const settings::Values& v) { return !v.captions; }},
        {"SettingsColourSafe", [](SettingsStore& s) { s.SetInt("SettingsColourSafe", 99); },
         [](const settings::Values& v) { return !v.colourSafe; }},
        {"SettingsCarryToggle", [](SettingsStore& s) { s.SetInt("SettingsCarryToggle", 5); },
         [](const settings::Values& v) { return !v.carryToggle; }},
        {"SettingsKey.Jump", [](SettingsStore& s) { s.SetString("SettingsKey.Jump", "Hyper"); },
         [](const settings::Values& v) { return v.bindings[4].key == Key::Space; }},
        {"SettingsKey.Bite", [](SettingsStore& s) { s.SetString("SettingsKey.Bite", "Escape"); },
         [](const settings::Values& v) { return v.bindings[5].key == Key::J; }},
        {"SettingsAltKey.Forward",
         [](SettingsStore& s) { s.SetString("SettingsAltKey.Forward", ""); },
         [](const settings::Values& v) { return v.bindings[0].altKey == Key::Up; }},
        {"SettingsPad.Sniff", [](SettingsStore& s) { s.SetString("SettingsPad.Sniff", "Z9"); },
         [](const settings::Values& v) {
             return v.bindings[8].pad == GamepadButton::LeftShoulder;
         }},
        {"MusicValue", [](SettingsStore& s) { s.SetFloat("MusicValue", 3); },
         [](const settings::Values& v) { return v.music == 1; }},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        capture.Clear();
        c.write(store);
        const settings::Values v = settings::Load(store);
        EXPECT_TRUE(c.isDefault(v)) << c.key;
        EXPECT_EQ(capture.Count(std::string("Settings: stored ") + c.key), 1) << c.key;
    }
    // The wrong type under one of our keys is the store's to report; ours still gives the
    // default.
    store.DeleteAll();
    store.SetString("SettingsUiScale", "big");
    EXPECT_FLOAT_EQ(settings::Load(store).uiScale, 1);
}

TEST_F(GameSettingsTest, WhatThePlayerChoseComesBackAndReachesTheGame) {
    settings::Values v = settings::Defaults();
    v.uiScale = 1.25f;
    v.colourSafe = true;
    v.captions = true;
    v.carryToggle = true;
    v.bindings[0] = {Key::I, Key::Count, GamepadButton::Count}; // forward on I only
    v.bindings[8] = {Key::F, Key::Num2, GamepadButton::RightShoulder};
    auto* sys = settings::SettingsSystem::Of(engine);
    ASSERT_NE(sys, nullptr);
    Frames(1);
    sys->Change(v);
    EXPECT_EQ(store.GetString("SettingsKey.Forward"), "I");
    EXPECT_EQ(store.GetString("SettingsAltKey.Forward"), "None");
    EXPECT_EQ(store.GetString("SettingsPad.Forward"), "None");
    const settings::Values back = settings::Load(store);
    EXPECT_EQ(back.bindings, v.bindings);
    EXPECT_FLOAT_EQ(back.uiScale, 1.25f);
    EXPECT_TRUE(back.colourSafe && back.captions && back.carryToggle);

    auto& in = *engine.GetSystem<InputSystem>();
    EXPECT_EQ(in.stickBinding(InputSystem::StickDirection::Up).key, Key::I);
    EXPECT_EQ(in.actionBinding("Sniff").altKey, Key::Num2);
    EXPECT_TRUE(in.buttonToggles(3));
    EXPECT_FLOAT_EQ(engine.screen().uiScale, 1.25f);
    EXPECT_NE(engine.GetSystem<ColourPalette>()->Find("Marker.Hostile"), nullptr);
    EXPECT_TRUE(settings::CaptionsOn(engine));

    // Back to the defaults: the palette empties, the latch goes.
    sys->Change(settings::Defaults());
    EXPECT_EQ(engine.GetSystem<ColourPalette>()->Find("Marker.Hostile"), nullptr);
    EXPECT_FALSE(in.buttonToggles(3));
    EXPECT_FLOAT_EQ(engine.screen().uiScale, 1);
}

TEST_F(GameSettingsTest, AReplacedStoreIsReadAgainBeforeTheNextFrame) {
    Frames(1);
    auto next = std::make_unique<SettingsStore>();
    next->SetFloat("SettingsUiScale", 1.5f);
    next->SetString("SettingsKey.Jump", "E");
    engine.SetSettings(std::move(next));
    Frames(1);
    EXPECT_FLOAT_EQ(engine.screen().uiScale, 1.5f);
    EXPECT_EQ(engine.GetSystem<InputSystem>()->buttonBinding(1).key, Key::E);
}

// The desktop's full-screen key (F11) is the settings screen's switch: it fills the screen,
// stores the choice, and the next start of the game opens full screen again. A window that
// cannot switch leaves the setting as it was.
TEST(FullScreenKey, IsTheStoredSettingAndComesBackAtTheNextStart) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("qb-fullscreen-" + std::to_string(::getpid()) + ".db"))
                                 .string();
    for (const char* end : {"", "-wal", "-shm"})
        std::filesystem::remove(file + end);
    // A window as the desktop front end gives one: it switches and says what it is.
    struct Window {
        bool works = true;
        int switches = 0;
        void Into(Engine& engine) {
            ApplicationState& app = engine.application();
            app.setFullScreen = [this, &app](bool on) {
                ++switches;
                if (works)
                    app.fullScreen = on;
                return works;
            };
        }
    };
    EngineDef def;
    def.contentRoot = QB_TEST_CONTENT;
    def.settingsPath = file;
    {
        Engine engine(def);
        Window window;
        window.Into(engine);
        engine.StepFrame();
        EXPECT_EQ(window.switches, 0); // a fresh profile plays in a window
        ASSERT_TRUE(engine.application().fullScreenKey);
        engine.application().fullScreenKey(true);
        EXPECT_TRUE(engine.application().fullScreen);
        EXPECT_EQ(engine.settings().GetInt("SettingsFullScreen", 0), 1);
        EXPECT_TRUE(settings::SettingsSystem::Of(engine)->values().fullScreen);
        // A change of anything else leaves the window alone.
        settings::Values v = settings::SettingsSystem::Of(engine)->values();
        v.uiScale = 1.25f;
        settings::SettingsSystem::Of(engine)->Change(v);
        EXPECT_EQ(window.switches, 1);
    }
    {
        Engine engine(def);
        Window window;
        window.Into(engine);
        engine.StepFrame();
        EXPECT_TRUE(engine.application().fullScreen) << "the next start forgot full screen";
        EXPECT_EQ(window.switches, 1);
        // Back in a window by the key, and that is kept too.
        engine.application().fullScreenKey(false);
        EXPECT_FALSE(engine.application().fullScreen);
        EXPECT_EQ(engine.settings().GetInt("SettingsFullScreen", 1), 0);
        // A window that refuses: the setting stays what the window is.
        window.works = false;
        engine.application().fullScreenKey(true);
        EXPECT_FALSE(engine.application().fullScreen);
        EXPECT_FALSE(settings::SettingsSystem::Of(engine)->values().fullScreen);
        EXPECT_EQ(engine.settings().GetInt("SettingsFullScreen", 1), 0);
    }
    {
        Engine engine(def);
        Window window;
        window.Into(engine);
        engine.StepFrame();
        EXPECT_FALSE(engine.application().fullScreen);
        EXPECT_EQ(window.switches, 0);
    }
    for (const char* end : {"", "-wal", "-shm"})
        std::filesystem::remove(file + end);
}

TEST(UiScale, SnapsToItsStepsWithinTheRange) {
    EXPECT_FLOAT_EQ(settings::SnapUiScale(1.02f), 1.0f);
    EXPECT_FLOAT_EQ(settings::SnapUiScale(1.13f), 1.15f);
    EXPECT_FLOAT_EQ(settings::SnapUiScale(0.1f), 0.75f);
    EXPECT_FLOAT_EQ(settings::SnapUiScale(9), 1.5f);
    EXPECT_FLOAT_EQ(settings::SnapUiScale(NAN), 1.0f);
}

} // namespace
} // namespace qb::test
