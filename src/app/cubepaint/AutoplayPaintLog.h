#pragma once
// --autoplay-paint-log FILE: a line for every cube that becomes painted in the open model,
// written and flushed at the end of the frame that painted it, so that what a killed run
// painted can be checked against its save file (scripts/killloop.sh):
//   <wall-clock seconds since the epoch, to the microsecond> <pack> <model> <group> <cube>
// with the pack and the model counted from 1 as in the save file's name, the colour group and
// the cube as in the file's pairs.
// Cubes restored from the save when the model opens are listed too, at the time they were.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

namespace Kelvane {

class AutoplayPaintLog {
public:
    // Creates or truncates the file; null, with the reason in `error`, when it cannot.
    static std::shared_ptr<AutoplayPaintLog> Open(const std::string& path, std::string& error);
    ~AutoplayPaintLog();
    AutoplayPaintLog(const AutoplayPaintLog&) = delete;
    AutoplayPaintLog& operator=(const AutoplayPaintLog&) = delete;

    // Records at the end of every frame of `runtime`.
    static void Attach(const std::shared_ptr<AutoplayPaintLog>& log, engine::Runtime& runtime);
    // Writes the cubes painted since the last call.
    void Record();

private:
    explicit AutoplayPaintLog(std::FILE* file) : file_(file) {}

    std::FILE* file_;
    engine::Handle<engine::Node> model_;
    std::size_t logged_ = 0;
};

}  // namespace Kelvane
