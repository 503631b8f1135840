#include "Platform/Debug.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace rw {
namespace {

// Lines may come from threads besides the frame loop (the analytics service's): one line at a time
// reaches the sinks. A sink may write a line itself.
struct SinkList {
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextToken = 1;
};

SinkList& Sinks() {
    static SinkList list;
    return list;
}

} // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Debug::Write(LogLevel level, std::string message) {
    auto& list = Sinks();
    std::lock_guard lock(list.mutex);
    if (list.sinks.empty()) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level).data(), message.c_str());
        return;
    }
    const LogEntry entry{level, std::move(message)};
    // A sink may remove itself while it runs: walk a copy.
    const auto sinks = list.sinks;
    for (const auto& [token, sink] : sinks) sink(entry);
}

int Debug::AddSink(Sink sink) {
    auto& list = Sinks();
    std::lock_guard lock(list.mutex);
    const int token = list.nextToken++;
    list.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Debug::RemoveSink(int token) {
    std::lock_guard lock(Sinks().mutex);
    auto& sinks = Sinks().sinks;
    std::erase_if(sinks, [token](const auto& entry) { return entry.first == token; });
}

LogCapture::LogCapture() : token_(Debug::AddSink([this](const LogEntry& e) { entries_.push_back(e); })) {}

LogCapture::~LogCapture() {
    Debug::RemoveSink(token_);
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

} // namespace rw
