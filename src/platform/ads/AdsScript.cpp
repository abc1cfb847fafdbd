// Scenario commands that drive the simulated ad networks:
//   ads banner|interstitial|rewarded fill on|off|RATE   fill of later loads (RATE 0..1)
//   ads banner|interstitial|rewarded|video|promo|all latency SECONDS   (ads latency S: all)
//   ads rewarded show-error "MESSAGE"|off   later rewarded shows fail with MESSAGE
//   ads video ready on|off [PLACEMENT]       video placements fill (all, or one)
//   ads video result Failed|Skipped|Finished|auto   result of later video closes
//   ads promo loaded on|off                  the cross-promotion download fills
//   ads promo close                          close the cross-promotion window
//   ads close [completed|early]              close the full-screen ad on screen (default:
//                                            watched to the end if its length has passed)
//   ads pacing frames|realtime               the primary network's clock
// Expectations:
//   expect ads showing interstitial|rewarded|video|none
//   expect ads banner top|bottom visible|hidden|none
//   expect ads promo showing|hidden|loaded
//   expect ads shows N                       full-screen ads begun so far
//   expect ads loads interstitial|rewarded|banner N   loads started so far
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"
#include "platform/ads/AdPlatform.h"

namespace qb::ads {
namespace {

// Leaves f untouched when it returns false. The words video, promo and all are not formats, so
// callers must test for them separately.
bool ParseFormat(const std::string& s, AdFormat& f) {
    if (s == "banner")
        f = AdFormat::Banner;
    else if (s == "interstitial")
        f = AdFormat::Interstitial;
    else if (s == "rewarded")
        f = AdFormat::Rewarded;
    else
        return false;
    return true;
}

// Reports the failure itself, so a caller only has to return false.
bool OnOff(ScriptContext& ctx, const std::string& s, bool& on) {
    if (s == "on")
        on = true;
    else if (s == "off")
        on = false;
    else
        return ctx.Fail("expected on or off, got '" + s + "'");
    return true;
}

// Value and kind are both checked before anything is set, so a bad command changes no latency.
// With "all" and "2", the three primary formats, the video network and the promotion each get 2
// seconds.
bool Latency(ScriptContext& ctx, AdPlatform& p, const std::string& what, const std::string& value) {
    float seconds = 0;
    if (!ParseFloat(value, seconds) || seconds < 0)
        return ctx.Fail("expected a latency in seconds (0 or more), got '" + value + "'");
    AdFormat f;
    const bool all = what == "all";
    // The kinds video and promo match neither branch here and are handled further down.
    if (ParseFormat(what, f))
        p.primary().SetLatency(f, seconds);
    else if (!all && what != "video" && what != "promo")
        return ctx.Fail("unknown ad kind '" + what +
                        "' (banner, interstitial, rewarded, video, promo, all)");
    if (all)
        for (AdFormat g : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
            p.primary().SetLatency(g, seconds);
    if (all || what == "video")
        p.video().SetLatency(seconds);
    if (all || what == "promo")
        p.promotion().SetLatency(seconds);
    return true;
}

// The branches are tried in order by subject, setting and word count, and a match returns at once.
// A known subject with the wrong number of words usually matches nothing and ends at the final
// failure. The arguments start after the word ads, so a[0] is the subject.
bool AdsCommand(ScriptContext& ctx, const ScriptArgs& a) {
    AdPlatform& p = AdPlatform::Of(ctx.engine);
    if (a.empty())
        return ctx.Fail("usage: ads KIND SETTING VALUE, or ads close");
    const std::string& what = a[0];
    if (what == "close") {
        // A bare "ads close" keeps this mode. An unknown second word or a surplus one fails before
        // the presenter is touched.
        CloseMode mode = CloseMode::Now;
        if (a.size() == 2 && a[1] == "completed")
            mode = CloseMode::Completed;
        else if (a.size() == 2 && a[1] == "early")
            mode = CloseMode::Early;
        else if (a.size() != 1)
            return ctx.Fail("usage: ads close [completed|early]");
        // Close reports whether there was an ad to close; a scenario that expected one stops here
        // instead of running on out of step.
        if (!p.presenter().Close(mode))
            return ctx.Fail("no full-screen ad is on screen");
        return true;
    }
    if (what == "pacing" && a.size() == 2) {
        if (a[1] == "frames")
            p.primary().SetPacing(PrimaryAdNetwork::Pacing::Frames);
        else if (a[1] == "realtime")
            p.primary().SetPacing(PrimaryAdNetwork::Pacing::RealTime);
        else
            return ctx.Fail("expected frames or realtime");
        return true;
    }
    // Comes before the branches for single kinds, because this setting applies to all of them;
    // Latency checks the kind itself.
    if (a.size() == 3 && a[1] == "latency")
        return Latency(ctx, p, what, a[2]);
    // The short form names no kind: "ads latency 2" arrives as two words and is passed on as
    // "all".
    if (what == "latency" && a.size() == 2)
        return Latency(ctx, p, "all", a[1]);
    AdFormat f;
    // ParseFormat stands first in the condition, so f is set whenever the body runs.
    if (ParseFormat(what, f) && a.size() == 3 && a[1] == "fill") {
        // On and off are the ends of the range, 1 and 0. A number such as 0.25 is taken as it is,
        // while 1.5 or -1 fails and leaves the fill unchanged.
        float rate = 0;
        if (a[2] == "on")
            rate = 1;
        else if (a[2] == "off")
            rate = 0;
        else if (!ParseFloat(a[2], rate) || rate < 0 || rate > 1)
            return ctx.Fail("expected on, off or a fill rate 0..1, got '" + a[2] + "'");
        p.primary().SetFill(f, rate);
        return true;
    }
    if (what == "rewarded" && a.size() == 3 && a[1] == "show-error") {
        p.primary().SetRewardedShowError(a[2] == "off" ? "" : Unquote(a[2]));
        return true;
    }
    if (what == "video" && (a.size() == 3 || a.size() == 4) && a[1] == "ready") {
        bool on;
        // OnOff has already reported the bad word.
        if (!OnOff(ctx, a[2], on))
            return false;
        p.video().SetFill(a.size() == 4 ? Unquote(a[3]) : std::string(), on);
        return true;
    }
    if (what == "video" && a.size() == 3 && a[1] == "result") {
        ShowResult r;
        // Passing nullopt instead of a result lifts a result forced by an earlier command.
        if (a[2] == "auto")
            p.video().ForceResult(std::nullopt);
        else if (ParseShowResult(a[2], r))
            p.video().ForceResult(r);
        else
            return ctx.Fail("expected Failed, Skipped, Finished or auto, got '" + a[2] + "'");
        return true;
    }
    if (what == "promo" && a.size() == 3 && a[1] == "loaded") {
        bool on;
        if (!OnOff(ctx, a[2], on))
            return false;
        p.promotion().SetFill(on);
        return true;
    }
    if (what == "promo" && a.size() == 2 && a[1] == "close") {
        // Checked first so that closing a window that is not up fails the scenario instead of
        // passing unnoticed.
        if (!p.promotion().IsShowing())
            return ctx.Fail("the cross-promotion window is not showing");
        p.promotion().Close();
        return true;
    }
    return ctx.Fail("unknown ads command (see the list at the top of AdsScript.cpp)");
}

// Two kinds of failure are kept apart: Mismatch when the ads are in another state than expected,
// Fail when the line itself cannot be understood. The state is only read, nothing is advanced or
// changed.
bool AdsExpect(ScriptContext& ctx, const ScriptArgs& a) {
    AdPlatform& p = AdPlatform::Of(ctx.engine);
    if (a.size() == 2 && a[0] == "showing") {
        auto cur = p.presenter().Current();
        // With no full-screen ad up this becomes the word none, so "expect ads showing none" needs
        // no case of its own.
        const std::string seen = cur ? ToString(cur->kind) : "none";
        if (seen != a[1])
            return ctx.Mismatch("on screen: " + seen + ", expected " + a[1]);
        return true;
    }
    if (a.size() == 3 && a[0] == "banner") {
        AdPosition pos;
        if (a[1] == "top")
            pos = AdPosition::Top;
        else if (a[1] == "bottom")
            pos = AdPosition::Bottom;
        else
            return ctx.Fail("expected top or bottom");
        // Remains none when no banner exists at that edge, which differs from hidden, a banner
        // that exists but is not visible. If several share the edge, the last in the list decides.
        std::string seen = "none";
        for (auto& b : p.primary().Banners())
            if (b.position == pos)
                seen = b.visible ? "visible" : "hidden";
        if (seen != a[2])
            return ctx.Mismatch(a[1] + " banner is " + seen + ", expected " + a[2]);
        return true;
    }
    if (a.size() == 2 && a[0] == "promo") {
        auto& promo = p.promotion();
        // Hidden means only not showing, so it also holds before the promotion has loaded.
        const bool ok = a[1] == "showing"  ? promo.IsShowing()
                        : a[1] == "hidden" ? !promo.IsShowing()
                        : a[1] == "loaded" ? promo.IsLoaded()
                                           : false;
        if (!ok)
            return ctx.Mismatch("cross-promotion is not " + a[1]);
        return true;
    }
    // The count is the last word in both forms: "shows 3" has it second, "loads banner 2" third,
    // after the format. Hence a.back() below.
    if ((a.size() == 2 && a[0] == "shows") || (a.size() == 3 && a[0] == "loads")) {
        int want = 0;
        if (!ParseInt(a.back(), want))
            return ctx.Fail("expected a count, got '" + a.back() + "'");
        int seen = 0;
        if (a[0] == "shows") {
            // Compared for equality with a running total, so the expected number includes shows
            // from earlier in the scenario.
            seen = p.presenter().ShownCount();
        } else {
            AdFormat f;
            if (!ParseFormat(a[1], f))
                return ctx.Fail("expected interstitial, rewarded or banner");
            seen = p.primary().LoadsStarted(f);
        }
        if (seen != want)
            return ctx.Mismatch(a[0] + ": " + std::to_string(seen) + ", expected " +
                                std::to_string(want));
        return true;
    }
    return ctx.Fail("unknown ads expectation (see the list at the top of AdsScript.cpp)");
}

} // namespace

// Both registrations use the same word: a line starting with ads runs the command, one starting
// with expect ads runs the check.
QB_SCRIPT_COMMAND(ads, AdsCommand);
QB_SCRIPT_EXPECT(ads, AdsExpect);

} // namespace qb::ads
