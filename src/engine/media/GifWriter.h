#pragma once
// Writes an animated GIF into memory with giflib, one frame at a time. Every frame gets a
// palette of its own, made from its pixels by median cut (giflib's quantiser) and then set
// to the mean colour of the pixels each entry stands for, so a clip whose colours change
// from frame to frame keeps them, and flat areas keep their exact colour.
//
//   loop        < 0: played once (no loop block); 0: looped for ever; n > 0: n repeats
//   colours     palette entries a frame may use, 2..256
//   delay       per frame, in hundredths of a second (the GIF's unit)
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Texture.h"

struct GifFileType;
struct GifColorType;

namespace engine {

class GifWriter {
public:
    GifWriter(int width, int height, int loop);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // `frame`: RGBA8 or RGB8 of the writer's size, rows bottom-up. False with `error` set.
    bool AddFrame(const Texture& frame, int delayCentiseconds, int colours, std::string& error);
    // Ends the file; the bytes are then in Bytes(). False with `error` set.
    bool Finish(std::string& error);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    int FramesWritten() const { return frames_; }

    // The palette size a quality of 1..100 asks for: 100 uses all 256 entries, lower
    // qualities fewer (smaller files, more banding).
    static int ColoursForQuality(int quality);
    // Per-frame delays, in hundredths of a second, that add up to the clip's true length
    // at `fps` (15 fps alternates 7 and 6, so three seconds stay three seconds).
    static int DelayOfFrame(int index, int fps);

private:
    bool Begin(std::string& error);
    bool Fail(const char* what, std::string& error);
    void RefinePalette(GifColorType* palette, int size) const;

    int width_;
    int height_;
    int loop_;
    GifFileType* gif_ = nullptr;
    bool started_ = false;
    int frames_ = 0;
    std::vector<std::uint8_t> bytes_;
    // Planes and indices of the frame being written, kept between frames.
    std::vector<std::uint8_t> red_, green_, blue_, indices_;
};

}  // namespace engine
