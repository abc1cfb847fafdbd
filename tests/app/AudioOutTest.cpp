// The game heard through the WAV capture: a headless run with no sound card still plays its
// sounds, at the moments they belong to.
#include "TestEngine.h"

#include "app/Scenario.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileOutput.h"
#include "profile/PlayerPrefsKey.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace qb::test {
namespace {

struct HeardGame : EngineFixture {
    std::string path = testing::TempDir() + "/qb-heard.wav";
    std::vector<unsigned char> wav;

    /// Runs `script` with the mixer captured; returns the seconds of sound written.
    double Run(const std::string& script) {
        PlayerPrefsKey::ResetRunState();
        engine.GetSystem<AudioSystem>()->SetOutput(std::make_unique<WavFileOutput>(path));
        ScenarioRunner runner(engine, nullptr);
        runner.LoadText("heard.scn", script);
        EXPECT_TRUE(runner.RunToEnd()) << runner.error();
        engine.GetSystem<AudioSystem>()->SetOutput(std::make_unique<NullAudioOutput>());
        std::ifstream in(path, std::ios::binary);
        wav.assign(std::istreambuf_iterator<char>(in), {});
        return wav.size() > 44 ? double(wav.size() - 44) / 4 / 48000 : 0;
    }
    /// Loudness (RMS, 0..1) of both channels between two instants, seconds.
    double Rms(double from, double to) const {
        double sum = 0;
        size_t n = 0;
        for (size_t i = 44 + size_t(from * 48000) * 4;
             i + 1 < wav.size() && i < 44 + size_t(to * 48000) * 4; i += 2, ++n) {
            const int16_t s = int16_t(wav[i] | wav[i + 1] << 8);
            sum += double(s) * s;
        }
        return n ? std::sqrt(sum / double(n)) / 32767.0 : 0;
    }
};

TEST_F(HeardGame, TheMainMenuPlaysItsMusic) {
    const double seconds = Run("prefs memory\nscene GameScene\nwait 2\n");
    ASSERT_GT(seconds, 1.9);
    EXPECT_GT(Rms(0.5, 1.9), 0.01) << "the menu has a listener and its music is heard";
}

TEST_F(HeardGame, ABiteThatLandsYelps) {
    // The park with its music stopped, so what is heard is the fight.
    const double seconds = Run(R"(prefs memory
seed 5
scene Park
wait 1
call "Audio Manager/Music" Stop
place PlayerParent/Animal (0, 0, 8)
wait 2.5
wait 0.5
release 2
wait 0.8
)");
    ASSERT_GT(seconds, 4.5);
    const double quiet = Rms(3.0, 3.9); // before the bite, after the wolf's own attack faded
    EXPECT_GT(Rms(4.0, 4.6), std::max(0.005, 2 * quiet)) << "the bite yelps";
}

} // namespace
} // namespace qb::test
