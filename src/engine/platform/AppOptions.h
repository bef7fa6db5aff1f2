#pragma once
// The command line every Cubepaint executable understands (see Usage for the text).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    std::int64_t frame = 0;  // written once this frame has been drawn
    std::string path;
};

struct AppOptions {
    bool headless = false;        // offscreen video, no window shown, simulated clock
    bool simulatedClock = false;  // the simulated clock with the window shown (--simulated-clock)
    std::string dataDir;          // empty: the default persistent data folder
    std::int64_t frames = 0;      // stop after this many frames; 0: run until the program quits
    std::string scriptPath;       // empty: live input from the window
    std::vector<ScreenshotRequest> screenshots;
    int width = 540;
    int height = 960;
    bool help = false;

    // Whether the clock advances by one target frame per frame, whatever the real time.
    bool Simulated() const { return headless || simulatedClock; }

    static constexpr int kMaxSize = 8192;

    // Parses the arguments after the program name. Values follow their option as the next
    // argument or after '=' ("--frames 5", "--frames=5"). nullopt, with the reason in `error`,
    // for an unknown option, a missing or malformed value, or options that contradict each other.
    static std::optional<AppOptions> Parse(std::span<const std::string_view> args, std::string& error);
    static std::optional<AppOptions> Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage(std::string_view program);
};

}  // namespace engine
