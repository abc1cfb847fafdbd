// Scenario commands of the screens:
//   expect mixer PARAMETER OP DB     an exposed parameter of the game's mixer (the main menu's,
//                                    else the sound service's), in decibels
//   restart [clean]                  ends this run of the game and starts the next one on the
//                                    same stored-settings file, as closing and reopening the
//                                    application would: every object goes (the persistent ones
//                                    too), the file is opened again, the run-wide profile state
//                                    starts over and the first scene of the build loads.
//                                    "clean" first deletes the file: a fresh install.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/core/Settings.h"
#include "profile/PlayerPrefsKey.h"
#include "screens/menu/GameSceneUI.h"
#include "sound/AudioManager.h"

#include <filesystem>

namespace {

bool MixerExpect(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() != 3)
        return ctx.Fail("usage: expect mixer PARAMETER OP DB");
    qb::AudioMixer* mixer = nullptr;
    if (GameSceneUI* menu = GameSceneUI::main.Get())
        mixer = menu->mixer.get();
    if (!mixer)
        if (AudioManager* audio = AudioManager::main.Get())
            mixer = audio->mixer.get();
    if (!mixer)
        return ctx.Fail("no mixer: neither a main menu nor the sound service is live");
    float db = 0;
    const std::string name = qb::Unquote(a[0]);
    if (!mixer->GetFloat(name, db))
        return ctx.Fail("the mixer has no exposed parameter \"" + name + "\"");
    return ctx.Check("mixer " + name, qb::FormatFloat(db), a[1], a[2]);
}

bool Restart(qb::ScriptContext& ctx, const qb::ScriptArgs& a) {
    if (a.size() > 1 || (a.size() == 1 && a[0] != "clean"))
        return ctx.Fail("usage: restart [clean]");
    qb::Engine& engine = ctx.engine;
    const std::string path = engine.settings().path();
    if (path.empty())
        return ctx.Fail("restart needs a stored-settings file (prefs-file PATH), not memory");
    std::vector<qb::GameObject*> roots;
    engine.ForEachObject([&](qb::GameObject& go) {
        if (!go.transform().parent())
            roots.push_back(&go);
    });
    for (qb::GameObject* go : roots)
        engine.DestroyImmediate(go);
    engine.SetSettings(std::make_unique<qb::SettingsStore>()); // closes the file
    if (a.size() == 1) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix, ec);
    }
    engine.SetSettings(std::make_unique<qb::SettingsStore>(path));
    PlayerPrefsKey::ResetRunState();
    if (!engine.scenes().LoadScene(0))
        return ctx.Fail("the build has no first scene");
    ctx.framesToRun = 1;
    return true;
}

} // namespace

QB_SCRIPT_EXPECT(mixer, MixerExpect);
QB_SCRIPT_COMMAND(restart, Restart);
