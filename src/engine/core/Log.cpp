/*
 * Turns each message into one escaped line, echoes it to standard error if echo is on and its
 * level is high enough, then hands it to the sinks. The static functions write to the current
 * engine's log, or straight to standard error when there is none. One mutex guards a log's sinks
 * and echo settings. A capture is a sink that stores entries under its own mutex.
 */
#include "engine/core/Log.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>

namespace qb {

std::string Log::Escape(std::string_view text) {
    // Names from content, settings and scripts reach the log: one entry stays one line
    // (control characters written as \n, \xNN) and a huge name cannot flood it.
    constexpr size_t kMaxBytes = 4096;
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), kMaxBytes) + 16);
    size_t i = 0;
    // The limit counts escaped output, not input, so a last escape may run up to three bytes past
    // it.
    for (; i < text.size() && out.size() < kMaxBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            // High digit first: byte 0x1b is written as \x1b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += char(c);
    }
    if (i < text.size()) {
        // Never end inside a UTF-8 sequence.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
            out.pop_back(), --i;
        // A lead byte left at the end has lost its continuation bytes, so it goes too; i steps
        // back with it to keep the count below right.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0)
            out.pop_back(), --i;
        // 5000 plain letters keep 4096 and report 904 more bytes.
        out += "... (" + std::to_string(text.size() - i) + " more bytes)";
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, Escape(text)};
    // Stays held while the sinks run, so a sink must not write to this log or change its sinks:
    // the mutex is not recursive.
    std::lock_guard lock(mutex_);
    if (echo_ && level >= echoLevel_) {
        const char* tag = level == LogLevel::Info      ? ""
                          : level == LogLevel::Warning ? "warning: "
                                                       : "error: ";
        std::fprintf(stderr, "%s%s\n", tag, entry.text.c_str());
    }
    for (auto& [id, sink] : sinks_)
        sink(entry);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](auto& s) { return s.first == id; });
}

void Log::SetEcho(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
}

bool Log::echo() const {
    std::lock_guard lock(mutex_);
    return echo_;
}

void Log::SetEchoLevel(LogLevel lowest) {
    std::lock_guard lock(mutex_);
    echoLevel_ = lowest;
}

static void WriteCurrent(LogLevel level, std::string_view text) {
    if (Engine* e = Engine::Current())
        e->log().Write(level, text);
    else
        std::fprintf(stderr, "%s\n", Log::Escape(text).c_str());
}

void Log::Info(std::string_view text) {
    WriteCurrent(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    WriteCurrent(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    WriteCurrent(LogLevel::Error, text);
}

LogCapture::LogCapture(Log& log, bool silence) : log_(log), silenced_(silence) {
    if (silence)
        log_.SetEcho(false);
    // Another thread's entry may arrive as soon as the sink is added; the members it uses are
    // already built.
    id_ = log_.AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, so no sink call reaches this object afterwards.
    log_.RemoveSink(id_);
    if (silenced_)
        log_.SetEcho(true);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.text.find(text) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace qb
