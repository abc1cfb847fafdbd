// Scenario expectations on the game's sound service:
//   expect audio music|ui|button playing|mute OP true|false
//   expect audio music|ui|button oneshots|time OP NUMBER
//   expect audio music|ui|button clip OP "NAME"      (the clip's name, "" for none)
// "music" is AudioManager::main's background source, "ui" its interface source and
// "button" its click source.
#include "engine/core/FieldTraits.h"
#include "engine/core/Script.h"
#include "sound/AudioManager.h"

namespace {

bool AudioExpect(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 4)
        return ctx.Fail("usage: expect audio music|ui|button playing|mute|oneshots|time|clip OP "
                        "VALUE");
    AudioManager* m = AudioManager::main.Get();
    if (!m)
        return ctx.Fail("no AudioManager is live");
    qb::AudioSource* source = nullptr;
    if (a[0] == "music")
        source = m->backgroundSource.Get();
    else if (a[0] == "ui")
        source = m->uiSource.Get();
    else if (a[0] == "button")
        source = m->buttonSource.Get();
    else
        return ctx.Fail("unknown audio source '" + a[0] + "' (music, ui, button)");
    if (!source)
        return ctx.Fail("the AudioManager has no " + a[0] + " source");
    std::string seen;
    if (a[1] == "playing")
        seen = source->isPlaying() ? "true" : "false";
    else if (a[1] == "mute")
        seen = source->mute ? "true" : "false";
    else if (a[1] == "oneshots")
        seen = std::to_string(source->oneShotCount());
    else if (a[1] == "time")
        seen = qb::FormatFloat(source->time());
    else if (a[1] == "clip")
        seen = source->clip ? source->clip->name() : "";
    else
        return ctx.Fail("unknown audio property '" + a[1] +
                        "' (playing, mute, oneshots, time, clip)");
    return ctx.Check("audio " + a[0] + " " + a[1], seen, a[2], a[3]);
}

} // namespace

QB_SCRIPT_EXPECT(audio, AudioExpect);
