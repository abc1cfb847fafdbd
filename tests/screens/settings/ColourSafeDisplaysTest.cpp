// The colour-blind-safe palette reaches what the player sees: radar dots by their marker's
// category, the animals' health bars (already on screen too) and the HUD's own health bar;
// switching it off gives back the colours as designed.
#include "TestEngine.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"
#include "platform/energybar/EnergyBar.h"
#include "platform/navmarkers/NavMarkerRadar.h"
#include "platform/navmarkers/NavMarkers.h"
#include "screens/settings/GameSettings.h"
#include "screens/settings/HudColours.h"
#include "screens/settings/SettingsSystem.h"

namespace qb::test {
namespace {

// Puts one scene through the colour-safe switch, on and then off again, and compares the colours
// shown at each stage. The test builds a radar with four markers, a health bar and a HUD fill
// image, then reads the designed colours after one frame. Palette() changes the stored setting and
// steps a frame before the next reading. Safe() looks the expected colours up by name in the
// palette itself, so no safe colour is written out here.
Color Safe(const char* name) {
    for (const settings::PaletteColour& c : settings::SafePalette())
        if (std::string(c.name) == name)
            return c.colour;
    // A misspelt name is reported here; the default colour returned after it only lets the test
    // run on.
    ADD_FAILURE() << "no safe colour " << name;
    return {};
}

struct ColourSafeDisplays : EngineFixture {
    // Starts from the values in force, so colourSafe is the only setting that changes, and steps a
    // frame before the caller reads colours.
    void Palette(bool safe) {
        settings::Values v = settings::SettingsSystem::Of(engine)->values();
        v.colourSafe = safe;
        settings::SettingsSystem::Of(engine)->Change(v);
        Frames(1);
    }
};

TEST_F(ColourSafeDisplays, DotsBarsAndTheHudTakeTheSafeColoursAndGiveThemBack) {
    Frames(1); // the stored settings are applied
    GameObject* dog = Make("Dog");
    GameObject* cam = Make("Cam");
    cam->AddComponent<Camera>();
    auto* sys = dog->AddComponent<NavMarkerSystem>();
    sys->PlayerCamera = cam->GetComponent<Camera>();
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* disc = Make("Radar", canvas);
    disc->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    auto* radar = disc->AddComponent<NavMarkerRadar>();
    radar->system = sys;
    struct Marked {
        const char* category;
        Color designed;
        Vec3 at;
    } marked[] = {{"Hostile", {1, 0, 0, 1}, {0, 0, 5}},
                  {"Prey", {1, 0.8f, 0, 1}, {5, 0, 5}},
                  {"Friendly", {0.4f, 0.7f, 1, 1}, {-5, 0, 5}},
                  {"", {0.3f, 0.3f, 0.3f, 1}, {0, 0, -5}}}; // no category: always as designed
    // The order matters: the checks below match dot i to marked[i], so a new row belongs at the
    // end or the indices must move with it.
    for (const Marked& m : marked) {
        GameObject* go = Make(m.category);
        go->transform().SetPosition(m.at);
        auto* e = go->AddComponent<NavMarkerElement>();
        e->iconColor = m.designed;
        e->category = m.category;
    }
    GameObject* bar = Make("Bar");
    GameObject* fill = Make("Fill", bar);
    fill->AddComponent<MeshFilter>()->kind = MeshKind::Box;
    auto* barRenderer = fill->AddComponent<MeshRenderer>();
    auto* energy = bar->AddComponent<EnergyBar>();
    energy->fill = fill;
    energy->faceCamera = false;
    GameObject* hud = Make("Hud", canvas);
    GameObject* hudFill = Make("HealthFill", hud);
    hudFill->AddComponent<RectTransform>();
    auto* hudImage = hudFill->AddComponent<Image>();
    hud->AddComponent<HudColours>()->healthFill = hudImage;
    Frames(1);
    // Reads the active dots in child order. Each active child of the disc must carry an Image, as
    // the pointer is used unchecked.
    auto dotColours = [&] {
        std::vector<Color> out;
        for (Transform* t : disc->transform().children())
            if (t->gameObject().activeSelf())
                out.push_back(t->gameObject().GetComponent<Image>()->color);
        return out;
    };
    // Stops the test here if a dot is missing, since designed[0] is read next.
    ASSERT_EQ(radar->visibleDots(), 4);
    const std::vector<Color> designed = dotColours();
    EXPECT_EQ(designed[0], marked[0].designed);
    EXPECT_EQ(barRenderer->MaterialInstance().color, energy->fullColor);
    EXPECT_EQ(hudImage->color, settings::HudHealthColour(false));

    Palette(true);
    const std::vector<Color> safe = dotColours();
    ASSERT_EQ(safe.size(), 4u);
    EXPECT_EQ(safe[0], Safe("Marker.Hostile"));
    EXPECT_EQ(safe[1], Safe("Marker.Prey"));
    EXPECT_EQ(safe[2], Safe("Marker.Friendly"));
    EXPECT_EQ(safe[3], marked[3].designed);
    // No value has been set on the bar since it was made, so the palette change alone must
    // recolour it.
    EXPECT_EQ(barRenderer->MaterialInstance().color, Safe("HealthFull")) << "a bar on screen";
    // No frame runs before the next check: the call itself has to recolour the bar, and from the
    // safe palette.
    energy->SetValueCurrent(0);
    EXPECT_EQ(barRenderer->MaterialInstance().color, Safe("HealthEmpty"));
    EXPECT_EQ(hudImage->color, settings::HudHealthColour(true));

    Palette(false);
    EXPECT_EQ(dotColours(), designed);
    // The bar's value is still 0 from above, so the designed colour to come back is the empty one,
    // not the full one.
    EXPECT_EQ(barRenderer->MaterialInstance().color, energy->emptyColor);
    EXPECT_EQ(hudImage->color, settings::HudHealthColour(false));
}

} // namespace
} // namespace qb::test
