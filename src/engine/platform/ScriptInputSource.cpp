/*
 * Turns a text script into a sorted list of commands and replays them as touch, mouse, wheel and
 * key input. Parse splits the text into lines and tokens, checks each line against a syntax table
 * and stops at the first error, so a source it returns holds complete lines in frame order. Poll
 * then walks that list once with next_, sending finger commands to the touch tracker and writing
 * the others straight into the frame. The frame passed to Poll has to carry its mouse state over
 * from the previous call.
 */
#include "engine/platform/ScriptInputSource.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "engine/core/FileSystem.h"

namespace engine {

namespace {

using Command = ScriptInputSource::Command;
using Line = ScriptInputSource::Line;

// Cuts off a comment, then splits on blanks: "5 down 0 10 20 # tap" gives five tokens. A carriage
// return counts as a blank, so files with Windows line ends read the same. The tokens are views
// into the caller's text and own nothing.
std::vector<std::string_view> Tokens(std::string_view line) {
    if (auto hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

template <class T>
std::optional<T> Number(std::string_view token) {
    T value{};
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // The whole token has to be used up: "12x" parses as 12 but leaves ptr short of the end, so it
    // is refused.
    if (ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Decimal numbers only ("12", "-0.5", "1e3"), as from_chars reads them: strtod alone would
// also take spaces, a plus sign, hexadecimal, "inf" and "nan". (Not every standard library
// has from_chars for floating point.)
template <>
std::optional<float> Number<float>(std::string_view token) {
    if (token.empty() || token.find_first_not_of("0123456789.-eE") != std::string_view::npos ||
        (token[0] != '-' && token[0] != '.' && (token[0] < '0' || token[0] > '9'))) {
        return std::nullopt;
    }
    const std::string text(token);
    char* stop = nullptr;
    // strtof sets errno on a range error but does not reset it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const float value = std::strtof(text.c_str(), &stop);
    // The character check above lets "1-2" through; strtof stops at the second sign, and this
    // comparison catches it. A value too large for a float, such as "1e99", is refused by the
    // ERANGE test.
    if (stop != text.c_str() + text.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> Button(std::string_view token) {
    if (token == "left" || token == "0") {
        return 0;
    }
    if (token == "right" || token == "1") {
        return 1;
    }
    if (token == "middle" || token == "2") {
        return 2;
    }
    return std::nullopt;
}

// minNumbers and maxNumbers are the two accepted counts, not the ends of a range: "up" takes 0 or
// 2 numbers, and 1 is an error.
struct Syntax {
    std::string_view name;
    Command command;
    bool takesId;    // finger id or button first
    int minNumbers;  // numbers after the id
    int maxNumbers;
};

constexpr Syntax kSyntax[] = {
    {"down", Command::Down, true, 2, 2},
    {"move", Command::Move, true, 2, 2},
    {"up", Command::Up, true, 0, 2},
    {"cancel", Command::Cancel, true, 0, 0},
    {"mouse-down", Command::MouseDown, true, 2, 2},
    {"mouse-up", Command::MouseUp, true, 0, 2},
    {"mouse-move", Command::MouseMove, false, 2, 2},
    {"wheel", Command::Wheel, false, 2, 2},
    {"back", Command::Back, false, 0, 0},
    {"quit", Command::Quit, false, 0, 0},
};

// Parses the tokens after the frame number; returns an error text or an empty string.
std::string ParseCommand(const std::vector<std::string_view>& tokens, Line& line) {
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kSyntax) {
        // tokens[1] is read without a check; Parse has already made sure that a command follows
        // the frame number.
        if (s.name == tokens[1]) {
            syntax = &s;
        }
    }
    if (syntax == nullptr) {
        return "unknown command '" + std::string(tokens[1]) + "'";
    }
    line.command = syntax->command;
    std::size_t next = 2;
    if (syntax->takesId) {
        if (tokens.size() <= next) {
            return std::string(syntax->name) + " needs a " +
                   (line.command == Command::MouseDown || line.command == Command::MouseUp ? "button"
                                                                                           : "finger id");
        }
        const bool mouse = line.command == Command::MouseDown || line.command == Command::MouseUp;
        const auto id = mouse ? Button(tokens[next]) : Number<int>(tokens[next]);
        // Button gives 0 to 2 or nothing, so the sign test matters for finger ids, where "-1"
        // parses as a number but is refused.
        if (!id || *id < 0) {
            return "bad " + std::string(mouse ? "button" : "finger id") + " '" + std::string(tokens[next]) +
                   "'";
        }
        line.id = *id;
        ++next;
    }
    // Everything left after the optional id counts, so surplus tokens are reported here as a wrong
    // count instead of being ignored.
    const auto numbers = static_cast<int>(tokens.size() - next);
    if (numbers != syntax->minNumbers && numbers != syntax->maxNumbers) {
        return std::string(syntax->name) + " takes " + std::to_string(syntax->maxNumbers) + " numbers" +
               (syntax->minNumbers != syntax->maxNumbers ? " or none" : "") + ", got " +
               std::to_string(numbers);
    }
    for (int i = 0; i < numbers; ++i) {
        const auto v = Number<float>(tokens[next + static_cast<std::size_t>(i)]);
        if (!v) {
            return "bad number '" + std::string(tokens[next + static_cast<std::size_t>(i)]) + "'";
        }
        line.value[i] = *v;
    }
    // Tells "up 0" from "up 0 10 20": without it the zero default in value would look like a
    // position in the corner.
    line.hasPosition = numbers == 2;
    return {};
}

}  // namespace

// Takes the lines as they are. Lines built in code must be sorted by frame and use mouse buttons 0
// to 2, as Parse ensures for text.
ScriptInputSource::ScriptInputSource(std::vector<Line> lines) : lines_(std::move(lines)) {}

std::shared_ptr<ScriptInputSource> ScriptInputSource::Parse(std::string_view text, std::string& error) {
    std::vector<Line> lines;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // The test is <= so that empty text and a last line without a newline take the same path. When
    // no newline is left, pos becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Counted before blank and comment lines are skipped, so error messages give the line's
        // real place in the script.
        ++lineNumber;
        const auto tokens = Tokens(text.substr(pos, end - pos));
        pos = end + 1;
        if (tokens.empty()) {
            continue;
        }
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return nullptr;
        };
        Line line;
        const auto frame = Number<std::int64_t>(tokens[0]);
        if (!frame || *frame < 1) {
            return fail("frame number expected (1 or more), got '" + std::string(tokens[0]) + "'");
        }
        // Equal frames are fine and keep their file order. A smaller one is refused because Poll
        // stops at the first line of a later frame, which would hold back an earlier frame listed
        // behind it.
        if (!lines.empty() && *frame < lines.back().frame) {
            return fail("frame " + std::to_string(*frame) + " comes after frame " +
                        std::to_string(lines.back().frame));
        }
        if (tokens.size() < 2) {
            return fail("command expected after the frame number");
        }
        line.frame = *frame;
        if (std::string what = ParseCommand(tokens, line); !what.empty()) {
            return fail(what);
        }
        lines.push_back(line);
    }
    // Removes any text left in the caller's string from an earlier failure.
    error.clear();
    return std::make_shared<ScriptInputSource>(std::move(lines));
}

std::shared_ptr<ScriptInputSource> ScriptInputSource::Load(const std::string& path, std::string& error) {
    const auto text = FileSystem::ReadText(path);
    if (!text) {
        error = "cannot read input script " + path;
        return nullptr;
    }
    auto source = Parse(*text, error);
    if (!source) {
        error = path + ": " + error;
    }
    return source;
}

void ScriptInputSource::Poll(InputFrame& frame, std::int64_t frameIndex, double /*time*/) {
    touches_.BeginFrame();
    // Carries out the releases held back in the previous frame, before this frame's lines can
    // press the same button again.
    for (std::size_t b = 0; b < 3; ++b) {
        if (releasePending_[b]) {
            frame.mouseHeld[b] = false;
        }
    }
    releasePending_ = {};
    pressedThisFrame_ = {};
    // With <=, frame numbers that were passed over lose nothing: if the first poll is for frame 6,
    // lines for frames 3 and 5 both act in it.
    while (next_ < lines_.size() && lines_[next_].frame <= frameIndex) {
        Apply(lines_[next_], frame);
        ++next_;
    }
    touches_.Write(frame.touches);
}

void ScriptInputSource::Apply(const Line& line, InputFrame& frame) {
    // Used as an index in the mouse button cases alone; for finger commands the id may be larger
    // than the arrays.
    const auto button = static_cast<std::size_t>(line.id);
    switch (line.command) {
        case Command::Down:
            touches_.Down(line.id, line.value);
            break;
        case Command::Move:
            touches_.Move(line.id, line.value);
            break;
        case Command::Up:
            if (line.hasPosition) {
                touches_.Up(line.id, line.value);
            } else {
                touches_.Up(line.id);
            }
            break;
        case Command::Cancel:
            touches_.Cancel(line.id);
            break;
        case Command::MouseDown:
        case Command::MouseUp:
            if (line.hasPosition) {
                // The pointer moves before the button changes, so the press or release happens at
                // the line's own position.
                MoveMouse(line.value, frame);
            }
            if (line.command == Command::MouseDown) {
                frame.mouseHeld[button] = true;
                pressedThisFrame_[button] = true;
                // A press after a release in the same frame wins, so the button stays held into
                // the next frame.
                releasePending_[button] = false;
            } else if (pressedThisFrame_[button]) {
                // With "4 mouse-down left" and "4 mouse-up left", frame 4 still sees the button
                // held and the next poll releases it.
                releasePending_[button] = true;
            } else {
                frame.mouseHeld[button] = false;
            }
            frame.mousePresent = true;
            break;
        case Command::MouseMove:
            MoveMouse(line.value, frame);
            frame.mousePresent = true;
            break;
        case Command::Wheel:
            // Several wheel lines in one frame add up.
            frame.scroll += line.value;
            break;
        case Command::Back:
            frame.backPressed = true;
            break;
        case Command::Quit:
            frame.quitRequested = true;
            break;
    }
}

void ScriptInputSource::MoveMouse(Vec2 position, InputFrame& frame) {
    // The first placement of the pointer is not a movement.
    if (mousePlaced_) {
        // Uses the frame's old position, so it has to come before the assignment below. Two moves
        // in one frame, from 10 to 15 to 30, add 5 and then 15.
        frame.mouseAxis += position - frame.mousePosition;
    }
    frame.mousePosition = position;
    mousePlaced_ = true;
}

}  // namespace engine
