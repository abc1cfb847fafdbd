#pragma once
// Log with three levels and pluggable sinks. Thread-safe: ad-network threads log too.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

/// One engine's log. Sinks are called under the log's mutex, in the order added.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    /// Writes one entry; the text is escaped (see Escape) before any sink sees it.
    void Write(LogLevel level, std::string_view text);
    /// `text` as one safe log line: control characters escaped, cut to 4 KiB.
    static std::string Escape(std::string_view text);
    /// Adds a sink; returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    /// Echo to standard error (on by default; tests may turn it off).
    void SetEcho(bool on);
    /// Lines are echoed to standard error (false while a test silences the log).
    bool echo() const;
    /// Lowest level echoed to standard error (Info: every line, the default). Sinks and
    /// captures get every line whatever this says.
    void SetEchoLevel(LogLevel lowest);

    // Static facade: writes to the current engine's log, or to stderr when none runs.
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
    bool echo_ = true;
    LogLevel echoLevel_ = LogLevel::Info;
};

/// Test helper: collects every line written while it lives.
class LogCapture {
public:
    explicit LogCapture(Log& log, bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    /// How many lines contain `text` (at any level).
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear();

private:
    Log& log_;
    int id_;
    bool silenced_;
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

} // namespace qb
