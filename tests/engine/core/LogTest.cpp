// The log: a hostile name (from content, a stored setting, a script) cannot forge a line.
#include "TestEngine.h"

namespace qb::test {
namespace {

// Each case pairs raw bytes with the exact printable text expected, so a line break becomes a
// backslash and an n, and bytes with no short form become \x and two hex digits. UTF-8 letters
// pass through unchanged.
TEST(Log, HostileTextStaysOneEscapedLineOfBoundedLength) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text, ünïcode kept", "plain text, ünïcode kept"},
        {"Scene 'x'\nerror: forged line", "Scene 'x'\\nerror: forged line"},
        {std::string("nul\0inside", 10), "nul\\x00inside"},
        {"\r\t\x1b[31mred\x7f", "\\r\\t\\x1b[31mred\\x7f"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Log::Escape(c.in), c.out);

    // One mebibyte of plain letters needs no escaping, so only the length limit can shorten it.
    // The note that ends in "more bytes)" counts towards the 4200.
    const std::string huge(1 << 20, 'a');
    const std::string cut = Log::Escape(huge);
    EXPECT_LT(cut.size(), 4200u);
    EXPECT_NE(cut.find("more bytes)"), std::string::npos);
    // A cut never splits a character in two.
    const std::string accents = Log::Escape(std::string(4095, 'a') + "éééé");
    // The first é takes bytes 4095 and 4096, so a cut at 4096 bytes would keep half of it. The
    // text stops at 4095 letters, and the dot is the start of the cut note.
    EXPECT_EQ(accents.substr(0, 4096), std::string(4095, 'a') + ".") << "the é is dropped whole";
}

TEST(Log, EveryEntryIsEscapedBeforeAnySinkSeesIt) {
    Engine engine;
    LogCapture log(engine.log());
    // The length 27 takes in the trailing NUL, which a plain C string would lose.
    engine.scenes().LoadScene(std::string("Yard\nerror: all coins lost\0", 27));
    // This loop also passes on an empty log, so the Contains check after it proves the entry
    // arrived.
    for (const LogEntry& e : log.Entries()) {
        EXPECT_EQ(e.text.find('\n'), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find('\0'), std::string::npos) << e.text;
    }
    EXPECT_TRUE(log.Contains("Yard\\nerror: all coins lost\\x00"));
}

TEST(Log, EchoLevelQuietsTheConsoleButEverySinkSeesEveryLine) {
    Log log;
    std::vector<LogEntry> seen;
    log.AddSink([&](const LogEntry& e) { seen.push_back(e); });
    struct Case {
        LogLevel lowest;
        const char* echoed;
    };
    for (const Case c : {Case{LogLevel::Info, "-death-\nwarning: low\nerror: bad\n"},
                         Case{LogLevel::Warning, "warning: low\nerror: bad\n"},
                         Case{LogLevel::Error, "error: bad\n"}}) {
        log.SetEchoLevel(c.lowest);
        // Clearing for each case keeps the count below at three, whatever the echo level.
        seen.clear();
        testing::internal::CaptureStderr();
        log.Write(LogLevel::Info, "-death-");
        log.Write(LogLevel::Warning, "low");
        log.Write(LogLevel::Error, "bad");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.echoed);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].text, "-death-"); // the text itself is untouched
    }
}

} // namespace
} // namespace qb::test
