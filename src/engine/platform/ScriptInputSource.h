#pragma once
// Input replayed from a text script (format: docs/input-script.md), for headless runs and
// tests. Each line names the frame it acts in; a frame sees the lines of its number (and of
// any earlier frame not yet replayed) applied in file order.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/TouchTracker.h"

namespace engine {

class ScriptInputSource final : public InputSource {
public:
    enum class Command { Down, Move, Up, Cancel, MouseDown, MouseUp, MouseMove, Wheel, Back, Quit };

    struct Line {
        std::int64_t frame = 0;
        Command command = Command::Down;
        int id = 0;        // finger id, or mouse button 0..2
        Vec2 value{0.0f};  // position, or wheel amounts
        bool hasPosition = false;
    };

    explicit ScriptInputSource(std::vector<Line> lines);

    // Reads a script; nullptr, with "line N: what is wrong" in `error`, when it is malformed.
    static std::shared_ptr<ScriptInputSource> Parse(std::string_view text, std::string& error);
    static std::shared_ptr<ScriptInputSource> Load(const std::string& path, std::string& error);

    void Poll(InputFrame& frame, std::int64_t frameIndex, double time) override;

    // Every line has been replayed.
    bool Finished() const { return next_ == lines_.size(); }
    // The frame of the last line (0 for an empty script).
    std::int64_t LastFrame() const { return lines_.empty() ? 0 : lines_.back().frame; }

private:
    void Apply(const Line& line, InputFrame& frame);
    void MoveMouse(Vec2 position, InputFrame& frame);

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    TouchTracker touches_;
    bool mousePlaced_ = false;
    std::array<bool, 3> pressedThisFrame_{};  // as SdlInputSource: a click is never lost
    std::array<bool, 3> releasePending_{};
};

}  // namespace engine
