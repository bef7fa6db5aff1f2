#pragma once
// Small clips made in code and a decoder for the GIFs written from them, so tests can check
// the colours a file really holds.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Texture.h"
#include "engine/media/AnimatedClip.h"

namespace engine::testing {

// An RGBA8 frame filled with `color`.
TexturePtr SolidFrame(int width, int height, Color color);
// `count` frames of one size, frame i filled with a grey of value i (0..255).
AnimatedClipPtr CountingClip(int count, int width = 8, int height = 6, int fps = 15);

// The frames of a GIF file as RGB colours, row 0 at the top; empty when it does not decode.
struct DecodedGif {
    int width = 0;
    int height = 0;
    std::vector<std::vector<Color>> frames;
};
DecodedGif DecodeGif(const std::string& path);

std::string TempPath(const std::string& name);

}  // namespace engine::testing
