/*
 * Sends a message to the installed sink, or to standard error when there is none. Sink and minimum
 * level sit in one static built at first use, so logging works from other static initialisers.
 * LogCapture swaps its own sink in and puts the earlier one back when it ends.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {

struct LogState {
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    // Only standard error is filtered: a sink has already taken the message above.
    if (static_cast<int>(level) < static_cast<int>(s.minimum)) {
        return;
    }
    // The explicit length is needed because a string_view has no guaranteed terminating zero.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(State().sink);
    State().sink = std::move(sink);
    return old;
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}

LogCapture::LogCapture() {
    // The sink holds `this`, so overlapping captures must end in reverse order of creation.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const LogEntry& e : entries_) {
        if (e.level == level && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const LogEntry& e : entries_) {
        n += e.level == level ? 1 : 0;
    }
    return n;
}

}  // namespace engine
