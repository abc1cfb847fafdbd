// Scenario expectation on any sound in the scene (a prop's, a car's, a flock's, the music):
//   expect playing PATH [true|false]   an audio source on the object, or on one of its
//                                      children, is playing (default: true)
// "expect not playing PATH" is the same as "expect playing PATH false".
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptArgs.h"

namespace qb {
namespace {

bool ExpectPlaying(ScriptContext& ctx, const ScriptArgs& a) {
    ScriptArgReader r(ctx, a, "expect playing PATH [true|false]");
    GameObject* go;
    bool want = true;
    if (!r.Object(go) || (r.left() > 0 && !r.Bool(want)) || !r.End())
        return false;
    const auto sources = go->GetComponentsInChildren<AudioSource>(true);
    if (sources.empty())
        return ctx.Fail("'" + a[0] + "' has no audio source");
    bool playing = false;
    for (AudioSource* s : sources)
        playing = playing || s->isPlaying();
    if (playing != want)
        return ctx.Mismatch("expected " + a[0] + (want ? " playing" : " silent") + ", but it is " +
                            (playing ? "playing" : "silent"));
    return true;
}

} // namespace

QB_SCRIPT_EXPECT(playing, ExpectPlaying);

} // namespace qb
