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
    // One file per test: CTest runs these cases side by side in separate processes.
    std::string path = testing::TempDir() + "/qb-heard-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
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
    /// Amplitude (0..1) of one frequency, Hz, in the left channel between two instants: a
    /// single-bin Fourier sum, so one sound's notes can be told from the others.
    double Tone(double hz, double from, double to) const {
        double re = 0, im = 0;
        size_t n = 0;
        const double w = 2 * 3.14159265358979 * hz / 48000;
        for (size_t k = size_t(from * 48000), i = 44 + k * 4;
             i + 1 < wav.size() && i < 44 + size_t(to * 48000) * 4; i += 4, ++k, ++n) {
            const double s = int16_t(wav[i] | wav[i + 1] << 8) / 32767.0;
            re += s * std::cos(w * double(k));
            im += s * std::sin(w * double(k));
        }
        return n ? 2 * std::sqrt(re * re + im * im) / double(n) : 0;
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

TEST_F(HeardGame, TheDogWadingIntoThePondSplashes) {
    // The yard with its music stopped; the dog walks from the lawn into the pond.
    const double seconds = Run(R"(prefs memory
seed 3
scene Yard
wait 1
call "Audio Manager/Music" Stop
place PlayerParent/Animal (-2.2, 0.05, -4.5)
face PlayerParent/Animal (-20, 0.05, -4.5)
wait 1
key W down
wait 0.6
expect @WaterBody splashes == 1
wait 0.6
key W up
)");
    ASSERT_GT(seconds, 3.1);
    const double before = Rms(1.4, 1.95), splash = Rms(2.1, 2.9);
    EXPECT_GT(splash, std::max(0.005, 3 * before)) << "the splash is heard as the dog goes in";
}

// The "Gold" jingle is two bells, 987.8 and 1318.5 Hz.
constexpr double kGoldHigh = 1318.5;

TEST_F(HeardGame, CoinsEarnedJingleAndCoinsSpentDoNot) {
    const double seconds = Run(R"(prefs memory
set prefs int GameCoins 100
scene Park
wait 1
call "Audio Manager/Music" Stop
wait 2
call @ExploreUI AddCoins -10
wait 1
call @ExploreUI AddCoins 25
wait 1
expect prefs int GameCoins == 115
)");
    // (The park's own sounds settle after its first two seconds.)
    ASSERT_GT(seconds, 4.9);
    const double spent = Rms(3.0, 3.6), earned = Rms(4.0, 4.6);
    EXPECT_GT(earned, std::max(0.01, 3 * spent)) << "earning coins jingles; spending is silent";
    EXPECT_GT(Tone(kGoldHigh, 4.0, 4.4), 5 * Tone(kGoldHigh, 3.0, 3.4)) << "its bells are heard";
}

TEST_F(HeardGame, AWolfBittenToDeathPaysWithTheJingle) {
    // The keys-only fight of the park: four bites that only yelp, then the one that kills
    // the wolf and pays its coins.
    std::string bites;
    for (int i = 0; i < 5; ++i)
        bites += "key J down\nframes 1\nkey J up\nwait 0.6\n";
    const double seconds = Run(R"(prefs memory
seed 5
set prefs int GameCoins 0
scene Park
wait 1
call "Audio Manager/Music" Stop
key W down
wait 3.5
key W up
wait 2.7
)" + bites + R"(wait 0.6
expect Wolf Death == true
expect prefs int GameCoins == 3
)");
    ASSERT_GT(seconds, 10.5);
    const double bitesOnly = Tone(kGoldHigh, 7.2, 9.6), paid = Tone(kGoldHigh, 9.6, 10.6);
    EXPECT_GT(paid, std::max(0.003, 4 * bitesOnly)) << "the coins of the kill jingle";
}

} // namespace
} // namespace qb::test
