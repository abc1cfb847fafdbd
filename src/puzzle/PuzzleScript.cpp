// Scenario expectations of the puzzle screens:
//   expect timescale OP NUMBER                                  the engine's time scale
//   expect puzzle-audio music|effects playing|mute OP true|false
//   expect puzzle-audio music|effects clip OP "NAME"           (the clip's name, "" for none)
//   expect puzzle-audio music|effects oneshots|volume OP NUMBER
// "music" and "effects" are the sources of the live PuzzleAudioManager.
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptTargets.h"
#include "engine/core/Time.h"
#include "puzzle/PuzzleAudioManager.h"

#include <sstream>

namespace {

std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool ExpectTimeScale(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 2)
        return ctx.Fail("usage: expect timescale OP NUMBER");
    return ctx.Check("time scale", Number(qb::Time::timeScale()), a[0], a[1]);
}

bool ExpectPuzzleAudio(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 4 || (a[0] != "music" && a[0] != "effects"))
        return ctx.Fail("usage: expect puzzle-audio music|effects "
                        "playing|mute|clip|oneshots|volume OP VALUE");
    auto* m = dynamic_cast<PuzzleAudioManager*>(
        qb::FindComponentOfType(ctx.engine, "PuzzleAudioManager"));
    if (!m)
        return ctx.Fail("no active PuzzleAudioManager in the loaded scenes");
    qb::AudioSource* s =
        a[0] == "music" ? m->musicPlaybackSource.Get() : m->sfxPlaybackSource.Get();
    if (!s)
        return ctx.Fail("the PuzzleAudioManager has no " + a[0] + " source");
    const std::string what = "puzzle " + a[0] + " " + a[1];
    if (a[1] == "playing")
        return ctx.Check(what, s->isPlaying() ? "true" : "false", a[2], a[3]);
    if (a[1] == "mute")
        return ctx.Check(what, s->mute ? "true" : "false", a[2], a[3]);
    if (a[1] == "clip")
        return ctx.Check(what, s->clip ? s->clip->name() : "", a[2], qb::Unquote(a[3]));
    if (a[1] == "oneshots")
        return ctx.Check(what, std::to_string(s->oneShotCount()), a[2], a[3]);
    if (a[1] == "volume")
        return ctx.Check(what, Number(s->volume), a[2], a[3]);
    return ctx.Fail("expected playing, mute, clip, oneshots or volume, got '" + a[1] + "'");
}

} // namespace

QB_SCRIPT_EXPECT(timescale, ExpectTimeScale);
static const bool registeredPuzzleAudio =
    (qb::ScriptCommands::RegisterExpect("puzzle-audio", ExpectPuzzleAudio), true);
