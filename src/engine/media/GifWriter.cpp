/*
 * Builds a GIF in memory: the first AddFrame, or Finish if there was none, calls Begin for the
 * header and loop block. Each frame is then split into colour planes, quantised to its own
 * palette, refined and appended through giflib, whose output lands in bytes_. The planes and
 * indices_ are working space shared by the steps of one frame and reused for the next. Finish
 * closes the stream, and the bytes form a complete GIF only after it succeeds.
 */
#include "engine/media/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// giflib hands back the &bytes_ given to EGifOpen as UserData, so the writer must stay at its
// address while the GIF is open. Returning the full length reports success.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

// Needs the planes and indices_ of the frame just quantised. Only palette entries change, so every
// pixel keeps its index.
void GifWriter::RefinePalette(GifColorType* palette, int size) const {
    // The quantiser works on 5 bits a channel and rounds its colours down, which tints and
    // darkens flat areas; each entry becomes the true mean of the pixels it stands for.
    std::uint64_t sums[256][3] = {};
    std::uint64_t counts[256] = {};
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        const std::uint8_t index = indices_[i];
        sums[index][0] += red_[i];
        sums[index][1] += green_[i];
        sums[index][2] += blue_[i];
        ++counts[index];
    }
    for (int c = 0; c < size; ++c) {
        // An entry no pixel uses is left alone, which also avoids dividing by zero.
        if (const std::uint64_t n = counts[c]; n > 0) {
            // Adding n / 2 rounds to nearest: values 10 and 11 sum to 21, and (21 + 1) / 2 gives
            // 11.
            palette[c].Red = static_cast<GifByteType>((sums[c][0] + n / 2) / n);
            palette[c].Green = static_cast<GifByteType>((sums[c][1] + n / 2) / n);
            palette[c].Blue = static_cast<GifByteType>((sums[c][2] + n / 2) / n);
        }
    }
}

GifWriter::GifWriter(int width, int height, int loop) : width_(width), height_(height), loop_(loop) {
    assert(width > 0 && height > 0);
}

GifWriter::~GifWriter() {
    // Still open only when Finish was not reached; closing releases giflib's memory.
    if (gif_ != nullptr) {
        int error = 0;
        EGifCloseFile(gif_, &error);
    }
}

// Quality 80 gives 204.8, so 205 colours; 1 gives 3 and 100 gives 256.
int GifWriter::ColoursForQuality(int quality) {
    const int q = std::clamp(quality, 1, 100);
    return std::clamp(static_cast<int>(std::lround(256.0 * q / 100.0)), 2, 256);
}

// The difference of rounded end times keeps rounding errors from adding up. At 15 fps a frame
// lasts 6.67 hundredths, so the delays run 7, 6, 7 and three frames take exactly 20.
int GifWriter::DelayOfFrame(int index, int fps) {
    const double step = 100.0 / std::max(fps, 1);
    return static_cast<int>(std::lround((index + 1) * step) - std::lround(index * step));
}

bool GifWriter::Fail(const char* what, std::string& error) {
    error = std::string(what) + ": " + GifErrorString(gif_ != nullptr ? gif_->Error : 0);
    return false;
}

bool GifWriter::Begin(std::string& error) {
    int code = 0;
    gif_ = EGifOpen(&bytes_, WriteToVector, &code);
    if (gif_ == nullptr) {
        error = std::string("cannot start the GIF: ") + GifErrorString(code);
        return false;
    }
    // Selects GIF89a, the version that has the extension blocks used for looping and delays.
    EGifSetGifVersion(gif_, true);
    // No global palette is given, since each frame brings its own.
    if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) == GIF_ERROR) {
        return Fail("GIF screen", error);
    }
    if (loop_ >= 0) {
        // The application block browsers read as "repeat this many times, 0 for ever".
        GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // Low byte first: 300 repeats become 44, 1. A negative loop_ writes no block at all.
        GifByteType repeat[] = {1, static_cast<GifByteType>(loop_ & 0xff),
                                static_cast<GifByteType>((loop_ >> 8) & 0xff)};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof netscape, netscape) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof repeat, repeat) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
            return Fail("GIF loop block", error);
        }
    }
    // Sized once for the whole GIF, which holds because AddFrame refuses frames of another size.
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    red_.resize(pixels);
    green_.resize(pixels);
    blue_.resize(pixels);
    indices_.resize(pixels);
    started_ = true;
    return true;
}

bool GifWriter::AddFrame(const Texture& frame, int delayCentiseconds, int colours, std::string& error) {
    if (frame.Width() != width_ || frame.Height() != height_) {
        error = "a frame of " + std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()) +
                " in a GIF of " + std::to_string(width_) + " x " + std::to_string(height_);
        return false;
    }
    if (!started_ && !Begin(error)) {
        return false;
    }
    // Planes top-down, as the GIF stores rows.
    const auto channels = static_cast<std::size_t>(frame.Channels());
    const std::uint8_t* source = frame.Pixels().data();
    const auto w = static_cast<std::size_t>(width_);
    for (std::size_t row = 0; row < static_cast<std::size_t>(height_); ++row) {
        // The texture's last row is read first: in a height of 480, output row 0 comes from row
        // 479. Channels past the third are skipped.
        const std::uint8_t* in = source + (static_cast<std::size_t>(height_) - 1 - row) * w * channels;
        const std::size_t out = row * w;
        for (std::size_t x = 0; x < w; ++x, in += channels) {
            red_[out + x] = in[0];
            green_[out + x] = in[1];
            blue_[out + x] = in[2];
        }
    }
    // Zeroed in full because the colour map copies entries up to the next power of two: 205
    // colours take a map of 256.
    GifColorType palette[256] = {};
    // Goes in as the number of colours wanted and comes back as the number the quantiser made.
    int size = std::clamp(colours, 2, 256);
    if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &size, red_.data(),
                          green_.data(), blue_.data(), indices_.data(), palette) == GIF_ERROR) {
        error = "the frame's palette could not be made";
        return false;
    }
    RefinePalette(palette, size);
    // A colour map holds a power of two entries; the rest stay black and unused.
    ColorMapObject* map = GifMakeMapObject(1 << GifBitSize(std::max(size, 2)), palette);
    if (map == nullptr) {
        error = "out of memory for a GIF palette";
        return false;
    }
    GraphicsControlBlock control{};
    // Every frame covers the whole picture, so the previous one can stay until it is painted over.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = std::max(delayCentiseconds, 0);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    // The order is fixed by the format: the control block applies to the image that follows it.
    // After a failure the remaining writes are skipped.
    const bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_ERROR &&
                    EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR &&
                    EGifPutLine(gif_, indices_.data(), width_ * height_) != GIF_ERROR;
    // giflib keeps its own copy of the map, so this one is freed whether or not the writes
    // succeeded.
    GifFreeMapObject(map);
    if (!ok) {
        return Fail("GIF frame", error);
    }
    ++frames_;
    return true;
}

bool GifWriter::Finish(std::string& error) {
    if (!started_ && !Begin(error)) {
        return false;
    }
    int code = 0;
    const int result = EGifCloseFile(gif_, &code);
    // EGifCloseFile frees the handle even when it fails; clearing the pointer keeps the destructor
    // from closing it twice. No frame may be added after this.
    gif_ = nullptr;
    if (result == GIF_ERROR) {
        error = std::string("the GIF could not be finished: ") + GifErrorString(code);
        return false;
    }
    return true;
}

}  // namespace engine
