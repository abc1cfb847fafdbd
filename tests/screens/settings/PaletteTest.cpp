// The colour-blind-safe palette: every pair of marker colours, and the two ends of a health
// bar, stay clearly apart for eyes without red cones (protanopia) or green cones
// (deuteranopia). The simulations are the published full-severity matrices of Machado,
// Oliveira and Fernandes (2009), applied to linear RGB; "apart" is a CIE 1976 colour
// difference of at least 30 (2.3 is just noticeable; 30 reads at a glance on a small dot).
#include "screens/settings/GameSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr double kApart = 30;

struct Lab {
    double l, a, b;
};

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// sRGB colour as seen through `m`, in CIELAB (D65 white).
Lab Seen(const qb::Color& c, const Matrix& m) {
    const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    double rgb[3];
    for (int r = 0; r < 3; ++r)
        rgb[r] = std::clamp(m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

struct Vision {
    const char* name;
    const Matrix& m;
};
const Vision kVisions[] = {
    {"normal", kNormal}, {"protanopia", kProtanopia}, {"deuteranopia", kDeuteranopia}};

TEST(SafePalette, EveryPairOfMarkerColoursStaysApartForRedAndGreenBlindEyes) {
    std::vector<settings::PaletteColour> markers;
    for (const settings::PaletteColour& c : settings::SafePalette())
        if (std::string(c.name).starts_with("Marker."))
            markers.push_back(c);
    ASSERT_GE(markers.size(), 4u);
    for (const Vision& v : kVisions)
        for (size_t i = 0; i < markers.size(); ++i)
            for (size_t j = i + 1; j < markers.size(); ++j)
                EXPECT_GE(DeltaE(Seen(markers[i].colour, v.m), Seen(markers[j].colour, v.m)),
                          kApart)
                    << markers[i].name << " and " << markers[j].name << " under " << v.name;
}

TEST(SafePalette, AHealthBarsEndsAndTheHudsBarsStayApart) {
    qb::Color full{}, empty{};
    for (const settings::PaletteColour& c : settings::SafePalette()) {
        if (std::string(c.name) == "HealthFull")
            full = c.colour;
        if (std::string(c.name) == "HealthEmpty")
            empty = c.colour;
    }
    const qb::Color hudHealth = settings::HudHealthColour(true);
    const qb::Color hudExperience{0x4a / 255.0f, 0xa3 / 255.0f, 0xdf / 255.0f, 1}; // the XP bar
    for (const Vision& v : kVisions) {
        EXPECT_GE(DeltaE(Seen(full, v.m), Seen(empty, v.m)), kApart) << v.name;
        EXPECT_GE(DeltaE(Seen(hudHealth, v.m), Seen(hudExperience, v.m)), kApart) << v.name;
    }
}

TEST(SafePalette, TheSimulationTellsTheClassicRedGreenBarApart) {
    // The check is strict enough to fail the designed health bar: green to red reads as
    // two near-identical olives without green cones, which is why the safe palette exists.
    const qb::Color green{0.25f, 0.85f, 0.3f, 1}, red{0.9f, 0.2f, 0.15f, 1};
    EXPECT_GE(DeltaE(Seen(green, kNormal), Seen(red, kNormal)), kApart);
    EXPECT_LT(DeltaE(Seen(green, kDeuteranopia), Seen(red, kDeuteranopia)), kApart);
}

} // namespace
