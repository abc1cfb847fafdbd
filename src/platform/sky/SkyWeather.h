#pragma once
// SkyWeather: the scene's clock of day and night, its sun and sky, and the events that the
// scene binds to them (street lamps light at night).
//
// Time runs as an hour of the day, 0 ≤ hour < 24, advancing `hour` by frame time ÷
// `secondsPerHour` while `progressTime` is set. Night is from `nightStartHour` to
// `dayStartHour` (across midnight). Events, bound in content like a button's onClick:
//   onNightTime   the clock passes nightStartHour (night begins)
//   onDayTime     the clock passes dayStartHour (day begins)
//   onHourPassed  every whole hour the clock passes
// On the scene's first frame the event of the current phase fires once, so that what the
// scene binds starts in step with the time it opens at. A frame that crosses several hours
// (a long frame, or SetHour far ahead) fires each crossing in order.
//
// The sun (`sun`, a directional light) turns with the hour and dims at night; the
// environment's sky and ambient light follow (both optional).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace qb {

class Light;
class Environment;

class SkyWeather : public Component {
public:
    // --- Fields (content) -----------------------------------------------------------------
    float hour = 12;           ///< 0..24
    float secondsPerHour = 30; ///< real seconds of one hour of game time
    bool progressTime = true;
    float nightStartHour = 19;
    float dayStartHour = 6;
    /// Floors that keep a night playable: the ambient light and the sun's (moon's) share
    /// at the darkest hour; day values are 0.55 and 1.
    float nightAmbient = 0.34f;
    float nightSunIntensity = 0.3f;
    Ref<Light> sun;
    Ref<Environment> environment;
    UiEvent<> onNightTime;
    UiEvent<> onDayTime;
    UiEvent<> onHourPassed;

    /// Night between nightStartHour and dayStartHour.
    bool IsNight() const { return IsNightAt(hour); }
    bool IsNightAt(float h) const;
    /// Moves the clock forward to `h` (0..24, wrapped), firing every event on the way.
    void SetHour(float h);
    /// Moves the clock forward by `hours`, firing every event on the way.
    void AdvanceHours(float hours);

    void Start() override;
    void Update() override;

private:
    void ApplyLight();
    bool started_ = false;
};

} // namespace qb
