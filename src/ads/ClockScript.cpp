// Scenario command that pins the local clock (the ad grace period reads it):
//   clock YYYY-MM-DD HH:MM[:SS]     the clock then runs on from there with real time
#include "engine/core/Engine.h"
#include "engine/core/Script.h"

#include <cstdio>

namespace {

bool ClockCommand(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 2)
        return ctx.Fail("usage: clock YYYY-MM-DD HH:MM[:SS]");
    qb::LocalDateTime t;
    char dash1 = 0, dash2 = 0, extra = 0;
    if (std::sscanf(a[0].c_str(), "%4d%c%2d%c%2d%c", &t.year, &dash1, &t.month, &dash2, &t.day,
                    &extra) != 5 ||
        dash1 != '-' || dash2 != '-')
        return ctx.Fail("expected a date YYYY-MM-DD, got '" + a[0] + "'");
    int n = std::sscanf(a[1].c_str(), "%2d:%2d:%2d%c", &t.hour, &t.minute, &t.second, &extra);
    if (n == 2)
        t.second = 0;
    if ((n != 2 && n != 3) || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 ||
        t.minute < 0 || t.second < 0)
        return ctx.Fail("expected a time HH:MM or HH:MM:SS, got '" + a[1] + "'");
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days[t.month - 1] ||
        (t.month == 2 && t.day == 29 && !leap))
        return ctx.Fail("no such date '" + a[0] + "'");
    qb::Application::PinLocalClock(t);
    return true;
}

} // namespace

QB_SCRIPT_COMMAND(clock, ClockCommand);
