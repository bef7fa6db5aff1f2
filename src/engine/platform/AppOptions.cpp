/*
 * Turns command-line arguments into an AppOptions, or into an error text and nullopt at the first
 * problem. Parse splits each argument into a name and an optional value, sets the plain switches
 * itself and passes the rest to ApplyValue, which validates and stores them. Checks that span
 * several options run after the loop, so the order of the arguments does not matter. The helpers
 * report failure through nullopt, false or a non-empty string, and only Parse writes the caller's
 * error.
 */
#include "engine/platform/AppOptions.h"

#include <charconv>

namespace engine {

namespace {

// Accepts the text only if the whole of it is one decimal number: from_chars stops at the first
// foreign character, so "12a" leaves ptr short of end. A leading space or '+' fails, as does a
// value too large for 64 bits.
std::optional<std::int64_t> Integer(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

bool ParseSize(std::string_view text, AppOptions& options) {
    // Splits at the first 'x': "540x960" gives 540 and 960, while "1x2x3" leaves "2x3" as the
    // height and fails.
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    const auto w = Integer(text.substr(0, x));
    const auto h = Integer(text.substr(x + 1));
    // The range is checked on the 64-bit values, before the casts to int could cut them short;
    // options change only once both sides have passed.
    if (!w || !h || *w < 1 || *h < 1 || *w > AppOptions::kMaxSize || *h > AppOptions::kMaxSize) {
        return false;
    }
    options.width = static_cast<int>(*w);
    options.height = static_cast<int>(*h);
    return true;
}

std::optional<ScreenshotRequest> ParseScreenshot(std::string_view text) {
    // Only the first colon separates, so the path may hold more: "3:C:/a.png" is frame 3 and path
    // "C:/a.png".
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto frame = Integer(text.substr(0, colon));
    const std::string_view path = text.substr(colon + 1);
    if (!frame || *frame < 1 || path.empty()) {
        return std::nullopt;
    }
    return ScreenshotRequest{*frame, std::string(path)};
}

// Applies one option with its value; returns an error text or an empty string.
std::string ApplyValue(std::string_view name, std::string_view value, AppOptions& options,
                       std::vector<std::string_view>& seen) {
    const bool repeatable = name == "--screenshot";
    if (!repeatable) {
        // Compares names without their values, so "--frames 5 --frames=5" counts as given twice.
        // The plain switches never come here and may be repeated.
        for (std::string_view s : seen) {
            if (s == name) {
                return std::string(name) + " given twice";
            }
        }
        seen.push_back(name);
    }
    const std::string bad = "bad value '" + std::string(value) + "' for " + std::string(name);
    if (name == "--data-dir") {
        if (value.empty()) {
            return bad + " (a folder is expected)";
        }
        options.dataDir = std::string(value);
    } else if (name == "--frames") {
        const auto n = Integer(value);
        if (!n || *n < 1) {
            return bad + " (a frame count of 1 or more is expected)";
        }
        options.frames = *n;
    } else if (name == "--script") {
        if (value.empty()) {
            return bad + " (a file is expected)";
        }
        options.scriptPath = std::string(value);
    } else if (name == "--screenshot") {
        auto request = ParseScreenshot(value);
        if (!request) {
            return bad + " (FRAME:PATH is expected, FRAME 1 or more)";
        }
        options.screenshots.push_back(std::move(*request));
    } else if (name == "--size") {
        if (!ParseSize(value, options)) {
            return bad + " (WIDTHxHEIGHT is expected, each 1.." + std::to_string(AppOptions::kMaxSize) + ")";
        }
    }
    return {};
}

// Must list the same names as the branches of ApplyValue: a name found only here would be accepted
// and its value dropped, one found only there would be reported as unknown.
bool TakesValue(std::string_view name) {
    return name == "--data-dir" || name == "--frames" || name == "--script" || name == "--screenshot" ||
           name == "--size";
}

std::string CheckConsistency(const AppOptions& options) {
    // Zero means the run has no last frame, so no screenshot can come too late. With --frames 5, a
    // screenshot at frame 5 passes and one at 6 is refused.
    if (options.frames == 0) {
        return {};
    }
    for (const ScreenshotRequest& s : options.screenshots) {
        if (s.frame > options.frames) {
            return "--screenshot at frame " + std::to_string(s.frame) + " comes after the last frame (" +
                   std::to_string(options.frames) + ")";
        }
    }
    return {};
}

}  // namespace

std::optional<AppOptions> AppOptions::Parse(std::span<const std::string_view> args, std::string& error) {
    AppOptions options;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // Cuts at the first '=', so "--data-dir=a=b" yields the value "a=b". "--frames=" yields a
        // value that is present but empty, which ApplyValue then rejects instead of the next
        // argument being taken.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--headless" || name == "--simulated-clock" || name == "--help" || name == "-h") {
            if (value) {
                error = std::string(name) + " takes no value";
                return std::nullopt;
            }
            (name == "--headless" ? options.headless
                                  : (name == "--simulated-clock" ? options.simulatedClock : options.help)) =
                true;
            continue;
        }
        if (!TakesValue(name)) {
            // Quotes the argument as typed, including any '=' part already cut from name.
            error = "unknown option '" + std::string(args[i]) + "'";
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            // Steps i past the value so the loop does not read it as an option; the next argument
            // is taken whatever it starts with.
            value = args[++i];
        }
        if (std::string what = ApplyValue(name, *value, options, seen); !what.empty()) {
            error = std::move(what);
            return std::nullopt;
        }
    }
    if (std::string what = CheckConsistency(options); !what.empty()) {
        error = std::move(what);
        return std::nullopt;
    }
    // Success also wipes any text the caller's string held before.
    error.clear();
    return options;
}

// Starts at 1 to skip the program name. The views point into argv only during the call, as the
// options keep their own string copies.
std::optional<AppOptions> AppOptions::Parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return Parse(std::span<const std::string_view>(args), error);
}

// The default size in this text repeats the initial width and height in AppOptions, so the two
// have to change together.
std::string AppOptions::Usage(std::string_view program) {
    return "usage: " + std::string(program) +
           " [options]\n"
           "  --headless            no window: offscreen video, a simulated clock that advances\n"
           "                        one target frame (1/30 s unless set) per frame\n"
           "  --simulated-clock     that clock with the window shown (runs alike on any machine)\n"
           "  --data-dir DIR        folder for saves, thumbnails and preferences\n"
           "  --frames N            stop after N frames\n"
           "  --script FILE         replay input from FILE (docs/input-script.md)\n"
           "  --screenshot N:PATH   after frame N write the frame to PATH as PNG (repeatable)\n"
           "  --size WxH            surface size in pixels (default 540x960)\n"
           "  --help                show this text\n";
}

}  // namespace engine
