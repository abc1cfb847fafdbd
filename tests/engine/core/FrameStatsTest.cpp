/*
 * Checks how frame times are summarised and how a running engine records them. The summary is
 * tested on fixed sample lists, the recording through the engine's own stats object, which counts
 * nothing until it is enabled. Frames are recorded either by running the engine or by a BeginFrame
 * and EndFrame pair. A Span adds its lifetime to the kind it names and, inside a frame, leaves a
 * note on that frame. Report turns all this into the text that the tests search.
 */
#include "engine/core/FrameStats.h"
#include "TestEngine.h"

#include <thread>

namespace qb::test {

TEST(FrameStats, SummarisesPercentiles) {
    struct Case {
        std::vector<float> samples;
        size_t count;
        double p50, p99, max;
    };
    std::vector<float> hundred;
    // Filled from 100 down to 1, so Summarize has to put the samples in order itself.
    for (int i = 100; i >= 1; --i)
        hundred.push_back(float(i));
    // The values fit the sorted sample at index p * (n - 1), rounded. For 100 samples p50 gives
    // 49.5, so index 50 with value 51, and p99 gives 98.01, so index 98 with value 99. No samples
    // give all zeros.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{4}, 1, 4, 4, 4},
        {{1, 9, 5}, 3, 5, 9, 9},
        {hundred, 100, 51, 99, 100},
    };
    for (const Case& c : cases) {
        FrameStats::Summary s = FrameStats::Summarize(c.samples);
        EXPECT_EQ(s.count, c.count);
        EXPECT_DOUBLE_EQ(s.p50, c.p50) << c.count << " samples";
        EXPECT_DOUBLE_EQ(s.p99, c.p99) << c.count << " samples";
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.count << " samples";
    }
}

struct FrameStatsTest : EngineFixture {};

TEST_F(FrameStatsTest, TheSlowestFrameIsReportedWithWhatRanInIt) {
    FrameStats& stats = engine.stats();
    Frames(2);
    EXPECT_EQ(stats.Frames().count, 0u) << "off until enabled";
    stats.SetEnabled(true);
    for (int i = 0; i < 8; ++i) {
        if (i == 5) {
            // This pass brackets a frame by hand in place of running the engine, so the total is
            // still eight. The inner braces end the span before EndFrame, while the frame it
            // belongs to is still open.
            stats.BeginFrame();
            {
                // Long enough that no ordinary frame of a loaded machine beats it.
                FrameStats::Span span("navigation bake");
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            stats.EndFrame();
        } else {
            Frames(1);
        }
    }
    EXPECT_EQ(stats.Frames().count, 8u);
    EXPECT_GE(stats.Frames().max, 150.0);
    EXPECT_EQ(stats.Kind("navigation bake").count, 1u);
    EXPECT_EQ(stats.Recent().size(), 8u);
    const std::string report = stats.Report();
    // The slowest frame is listed first, with its note.
    const size_t first = report.find("stats: slow frame ");
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_NE(report.find("(navigation bake", first), std::string::npos) << report;
    // The note has to come before the first line break, which ties it to the slowest frame's own
    // line and not to a later one.
    EXPECT_LT(report.find("(navigation bake", first), report.find('\n', first)) << report;
    EXPECT_NE(report.find("stats: memory: peak heap in use"), std::string::npos);
}

TEST_F(FrameStatsTest, SceneLoadsAndSettingsWritesAreCountedOnlyWhenEnabled) {
    FrameStats& stats = engine.stats();
    { FrameStats::Span span("settings write"); }
    EXPECT_EQ(stats.Kind("settings write").count, 0u);
    stats.SetEnabled(true);
    { FrameStats::Span span("settings write"); }
    // No frame is open here: spans and scene loads are counted outside frames too.
    stats.AddSceneLoad("Park", 12.5);
    EXPECT_EQ(stats.Kind("settings write").count, 1u);
    EXPECT_NE(stats.Report().find("stats: scene load Park: 12.50 ms"), std::string::npos);
}

} // namespace qb::test
