// The packages the world's components use: energy bar, navigation markers, the sky clock
// and its events, the volumetric light beam.
#include "TestEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderer.h"
#include "platform/energybar/EnergyBar.h"
#include "platform/lightbeam/VolumetricLightBeam.h"
#include "platform/navmarkers/NavMarkerRadar.h"
#include "platform/navmarkers/NavMarkers.h"
#include "platform/sky/SkyWeather.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Checks small world components one at a time, each in a scene built from a few objects. The
// energy bar, sky and beam are driven by their own setters, while markers register with a marker
// system that the radar widget reads. Expected numbers follow from the positions, ranges and times
// set in the test. Some results are read straight after a call; the radar's dots and the sky's
// opening event are checked after a frame.
struct WorldPackages : test::EngineFixture {};

TEST_F(WorldPackages, EnergyBarKeepsIntegersInRangeAndScalesItsFill) {
    GameObject* bar = Make("Bar");
    GameObject* fill = Make("Fill", bar);
    fill->AddComponent<MeshFilter>()->kind = MeshKind::Box;
    auto* r = fill->AddComponent<MeshRenderer>();
    auto* e = bar->AddComponent<EnergyBar>();
    e->fill = fill;
    // The maximum is set before the value because values are clamped to it. 45 of 60 gives the
    // fraction 0.75.
    e->SetValueMax(60);
    e->SetValueCurrent(45);
    EXPECT_FLOAT_EQ(e->fraction(), 0.75f);
    EXPECT_FLOAT_EQ(fill->transform().localScale().x, 0.75f);
    // A box of width 1 scaled to 0.75 loses 0.25. Moving its centre left by half of that, 0.125,
    // keeps the left end in place.
    EXPECT_NEAR(fill->transform().localPosition().x, -0.125f, 1e-5f) << "shrinks to its left end";
    e->SetValueCurrent(-5);
    EXPECT_EQ(e->valueCurrent, 0);
    e->SetValueCurrent(99);
    EXPECT_EQ(e->valueCurrent, 60);
    EXPECT_EQ(r->MaterialInstance().color, e->fullColor);
    e->SetValueMax(0);
    EXPECT_EQ(e->valueMax, 1) << "a maximum of at least 1, so the fraction is defined";
}

TEST_F(WorldPackages, MarkersLeaveTheDisplaysWhenSwitchedOff) {
    GameObject* dog = Make("Dog");
    GameObject* cam = Make("Cam");
    cam->AddComponent<Camera>();
    auto* sys = dog->AddComponent<NavMarkerSystem>();
    sys->PlayerCamera = cam->GetComponent<Camera>();
    sys->radarRange = 20;
    GameObject* ahead = Make("Ahead");
    // Straight ahead along +z at 10 of a range of 20, which is why the radar position below is (0,
    // 0.5).
    ahead->transform().SetPosition({0, 0, 10});
    auto* m1 = ahead->AddComponent<NavMarkerElement>();
    GameObject* far = Make("Far");
    far->transform().SetPosition({100, 0, 0});
    // Far is 100 away, five times the radar range, and opts out of the compass by its flag. Each
    // list thus leaves it out for its own reason.
    far->AddComponent<NavMarkerElement>()->showOnCompass = false;
    EXPECT_EQ(sys->RadarElements().size(), 1u) << "out of range stays off the radar";
    EXPECT_EQ(sys->CompassElements().size(), 1u);
    EXPECT_EQ(sys->MinimapElements().size(), 1u);
    const Vec2 p = sys->RadarPosition(*m1);
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_NEAR(sys->CompassBearing(*m1), 0, 1e-4f);
    cam->transform().SetEulerAngles({0, 90, 0}); // looking along +x: "ahead" is now on the left
    // The marker has not moved; the view turned 90 degrees to the right. The bearing is relative
    // to the view, negative to the left, and the radar turns with it.
    EXPECT_NEAR(sys->CompassBearing(*m1), -90, 1e-3f);
    EXPECT_NEAR(sys->RadarPosition(*m1).x, -0.5f, 1e-4f);
    ahead->SetActive(false);
    EXPECT_TRUE(sys->RadarElements().empty());
    EXPECT_TRUE(sys->CompassElements().empty());
    // Activating the object again must register its marker anew, without adding the component a
    // second time.
    ahead->SetActive(true);
    EXPECT_EQ(sys->RadarElements().size(), 1u);
}

TEST_F(WorldPackages, RadarShowsADotPerElementAndDropsSwitchedOffOnes) {
    GameObject* dog = Make("Dog");
    dog->AddComponent<NavMarkerSystem>()->radarRange = 20;
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* disc = Make("Radar", canvas);
    // A disc 200 wide has a radius of 100. The wolf at half the range therefore lands 50 units
    // above the centre.
    disc->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
    auto* radar = disc->AddComponent<NavMarkerRadar>();
    GameObject* wolf = Make("Wolf");
    wolf->transform().SetPosition({0, 0, 10}); // ahead, half the range
    wolf->AddComponent<NavMarkerElement>()->iconColor = {1, 0, 0, 1};
    GameObject* lamb = Make("Lamb");
    lamb->transform().SetPosition({-30, 0, 0}); // beyond the range: not on the radar
    lamb->AddComponent<NavMarkerElement>();
    Frames(1);
    // An assertion, because the next line takes the first child of the disc and would have nothing
    // to read without a dot.
    ASSERT_EQ(radar->visibleDots(), 1);
    GameObject* dot = &disc->transform().GetChild(0)->gameObject();
    const Vec2 at = dot->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.y, 50, 1e-3f);
    EXPECT_EQ(dot->GetComponent<Image>()->color, (Color{1, 0, 0, 1}));
    wolf->SetActive(false);
    Frames(1);
    EXPECT_EQ(radar->visibleDots(), 0);
}

/// Counts the sky's events through persistent-free listeners.
struct SkyCounts {
    int night = 0, day = 0, hours = 0;
    // The listeners capture this object's address, so it must stay in place and outlive any firing
    // of the sky's events.
    void Attach(SkyWeather& s) {
        s.onNightTime.AddListener([this] { ++night; });
        s.onDayTime.AddListener([this] { ++day; });
        s.onHourPassed.AddListener([this] { ++hours; });
    }
};

TEST_F(WorldPackages, SkyClockFiresItsEventsOnTheWay) {
    GameObject* go = Make("Sky");
    auto* sky = go->AddComponent<SkyWeather>();
    // Set before the first frame, so the opening phase is judged at 17:30, which is still day.
    sky->hour = 17.5f;
    sky->secondsPerHour = 1;
    SkyCounts n;
    n.Attach(*sky);
    Frames(1);
    EXPECT_EQ(n.day, 1) << "the phase the scene opens in is announced once";
    EXPECT_EQ(n.night, 0);
    // At one second per hour, two seconds move the clock by two hours.
    engine.Advance(2.0f); // 17.5 → 19.5: 18:00, 19:00 (night begins)
    EXPECT_EQ(n.hours, 2);
    EXPECT_EQ(n.night, 1);
    EXPECT_TRUE(sky->IsNight());
    sky->SetHour(6.5f); // through midnight to the morning
    EXPECT_EQ(n.day, 2);
    EXPECT_EQ(n.night, 1);
    // Going forward from 19.5 to 6.5 passes 20 to 23, four hours, and 0 to 6, seven more: 11 in
    // all. It was night already, so the night event does not fire again.
    EXPECT_EQ(n.hours, 2 + 11);
    EXPECT_FALSE(sky->IsNight());
    // Asks about a given hour, independent of the clock, which stands at 6.5.
    EXPECT_TRUE(sky->IsNightAt(2));
    EXPECT_FALSE(sky->IsNightAt(12));
}

TEST_F(WorldPackages, LightBeamShowsOnlyWhileEnabled) {
    GameObject* go = Make("Lamp");
    auto* beam = go->AddComponent<VolumetricLightBeam>();
    // The inner beam exists as soon as the component is added, without a frame. The assertion
    // protects the later lines that dereference it.
    ASSERT_TRUE(beam->beam);
    EXPECT_TRUE(beam->isLit());
    beam->SetEnabled(false);
    EXPECT_FALSE(beam->isLit());
    // Disabling the component must reach the inner beam too, not just change what isLit reports.
    EXPECT_FALSE(beam->beam->enabled());
    beam->SetEnabled(true);
    EXPECT_TRUE(beam->beam->enabled());
}

} // namespace
} // namespace qb
