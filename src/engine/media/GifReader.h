#pragma once
// Reads what a GIF file holds without keeping its pixels: the size, the frames with their
// delays, and the loop count, so that an exported file can be checked.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct GifInfo {
    int width = 0;
    int height = 0;
    std::vector<int> delays;        // per frame, hundredths of a second
    int loop = -1;                  // -1: no loop block (played once); 0: for ever; n: repeats
    std::vector<int> paletteSizes;  // colours in each frame's palette (local, else global)

    std::size_t FrameCount() const { return delays.size(); }
    int TotalDelay() const;
};

// nullopt with `error` set when the file cannot be read or decoded.
std::optional<GifInfo> ReadGifInfo(const std::string& path, std::string& error);

}  // namespace engine
