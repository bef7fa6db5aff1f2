#pragma once
// The engine log. Levels:
//   Info    - what the program did, for whoever reads the log (state changes, saves, captures).
//   Warning - something was off but the operation went on with a fallback.
//   Error   - an operation failed and stopped; the program itself goes on.
// Messages go to standard error unless a sink is installed; tests install a LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink; returns the previous one. An empty sink restores standard error.
    static Sink SetSink(Sink sink);
    // Messages below this level are dropped (default Info: everything is written).
    static void SetMinimumLevel(LogLevel level);
};

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Collects every message written while it exists (and forwards nothing to standard error).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // True when some entry of that level contains `text`.
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    Log::Sink previous_;
};

}  // namespace engine
