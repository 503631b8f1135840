#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The debug log. Lines go to every registered sink; with no sink they go to standard error.
class Debug {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Log(std::string message) { Write(LogLevel::Info, std::move(message)); }
    static void LogWarning(std::string message) { Write(LogLevel::Warning, std::move(message)); }
    static void LogError(std::string message) { Write(LogLevel::Error, std::move(message)); }
    static void Write(LogLevel level, std::string message);

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Collects every log line written while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int token_;
};

} // namespace rw
