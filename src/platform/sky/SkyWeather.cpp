/*
 * Advances an hour of the day, fires the events for each boundary it passes and derives sun, sky,
 * fog and ambient light from it. Both Update and SetHour go through AdvanceHours, which walks the
 * crossings in time order. ApplyLight only reads the resulting hour, so it runs after the clock
 * has moved.
 */
#include "platform/sky/SkyWeather.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/view/Light.h"

#include <algorithm>
#include <cmath>

namespace qb {

QB_REFLECT(SkyWeather, qb::Component,
           QB_FIELD(hour) QB_FIELD(secondsPerHour) QB_FIELD(progressTime) QB_FIELD(nightStartHour)
               QB_FIELD(dayStartHour) QB_FIELD(sun) QB_FIELD(environment) QB_FIELD(onNightTime)
                   QB_FIELD(onDayTime) QB_FIELD(onHourPassed) QB_FIELD(nightAmbient)
                       QB_FIELD(nightSunIntensity) QB_OP(SetHour) QB_OP(AdvanceHours));

namespace {
// fmod keeps the sign of its input, so a negative hour needs the extra 24: -1 becomes 23, and 25
// becomes 1.
float Wrap24(float h) {
    h = std::fmod(h, 24.0f);
    return h < 0 ? h + 24 : h;
}
} // namespace

// With night from 19 to 6 the span crosses midnight, so either test is enough: 23 and 3 are night,
// 6 is already day. If both boundaries are equal, no hour counts as night.
bool SkyWeather::IsNightAt(float h) const {
    h = Wrap24(h);
    const float n = Wrap24(nightStartHour), d = Wrap24(dayStartHour);
    return n > d ? (h >= n || h < d) : (h >= n && h < d);
}

void SkyWeather::Start() {
    hour = Wrap24(hour);
    started_ = true;
    if (IsNight())
        onNightTime.Invoke();
    else
        onDayTime.Invoke();
    ApplyLight();
}

void SkyWeather::Update() {
    // A zero secondsPerHour would divide by zero, so it stops the clock instead. The light is
    // still refreshed below, which shows an hour changed by other means.
    if (progressTime && secondsPerHour > 0)
        AdvanceHours(Time::deltaTime() / secondsPerHour);
    ApplyLight();
}

void SkyWeather::SetHour(float h) {
    h = Wrap24(h);
    // The clock never runs backwards: going from 22 to 5 gives -17, then 7 hours ahead. Asking for
    // the current hour gives 0 and fires nothing.
    float ahead = h - hour;
    if (ahead < 0)
        ahead += 24;
    AdvanceHours(ahead);
}

void SkyWeather::AdvanceHours(float hours) {
    // Written as a negation so that NaN is turned away along with zero and negative spans.
    if (!(hours > 0))
        return;
    // Walk the crossings in order: every whole hour, and the two phase boundaries.
    double t = hour;
    const double end = t + std::min(hours, 24.0f * 30); // a month at most per call
    const double n = Wrap24(nightStartHour), d = Wrap24(dayStartHour);
    while (true) {
        // t keeps counting past 24, and each candidate lies strictly after it, so the loop must
        // end. With night at 18.5 and t at 18, the candidates 19 and 18.5 give 18.5 first.
        double next = std::floor(t) + 1;
        for (double b : {n, d}) {
            double c = std::floor(t / 24) * 24 + b;
            if (c <= t)
                c += 24;
            next = std::min(next, c);
        }
        // A crossing exactly at the end still fires now; the next call starts from it and looks
        // only beyond it.
        if (next > end)
            break;
        t = next;
        const float h = Wrap24(float(t));
        // Stored before the events, so handlers read the hour of their own crossing.
        hour = h;
        // The tolerance absorbs rounding from the wrap; the second test matches an hour just under
        // 24 with a boundary at 0.
        if (std::abs(h - float(n)) < 1e-4f || std::abs(h - float(n) - 24) < 1e-4f)
            onNightTime.Invoke();
        if (std::abs(h - float(d)) < 1e-4f || std::abs(h - float(d) - 24) < 1e-4f)
            onDayTime.Invoke();
        if (std::abs(h - std::round(h)) < 1e-4f)
            onHourPassed.Invoke();
    }
    hour = Wrap24(float(end));
}

void SkyWeather::ApplyLight() {
    // Sun elevation: up at noon, down at midnight; light fades through dusk and dawn.
    const float angle = (hour - 6) / 12 * 180; // 0 at 6:00, 90 at noon, 180 at 18:00
    const float elevation = std::sin(glm::radians(angle));
    // Gives 0.3 at 6:00 and 18:00, full day from about 6:54 and full night from about 18:23.
    const float day = std::clamp(elevation * 3 + 0.3f, 0.0f, 1.0f);
    if (Light* l = sun.Get()) {
        // The floor of 0.15 keeps the light pitched at least 12 degrees down, even at night; noon
        // gives 80.
        l->transform().SetEulerAngles({std::max(elevation, 0.15f) * 80, 30 + hour * 7.5f, 0});
        l->intensity = nightSunIntensity + (1 - nightSunIntensity) * day;
    }
    if (Environment* e = environment.Get()) {
        // A moonlit night: deep blue, never black.
        const Color nightTop{0.08f, 0.11f, 0.26f, 1}, dayTop{0.36f, 0.58f, 0.86f, 1};
        const Color nightHorizon{0.22f, 0.24f, 0.38f, 1}, dayHorizon{0.86f, 0.90f, 0.94f, 1};
        auto mix = [day](Color a, Color b) {
            return Color{a.r + (b.r - a.r) * day, a.g + (b.g - a.g) * day, a.b + (b.b - a.b) * day,
                         1};
        };
        e->skyTopColor = mix(nightTop, dayTop);
        e->skyHorizonColor = mix(nightHorizon, dayHorizon);
        e->fogColor = mix(nightHorizon, Color{0.80f, 0.86f, 0.92f, 1});
        e->ambientIntensity = nightAmbient + (0.55f - nightAmbient) * day;
    }
}

} // namespace qb
