#pragma once
// PNG files of engine textures. Texture rows are bottom-up and PNG rows top-down; the
// functions flip, so a texture survives an encode/decode round trip unchanged.
// Nothing here throws or aborts on bad input: failures come back as an empty result with
// the reason in `error` (and, for the file functions, in the engine log).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

// Encodes RGB8 textures as RGB PNG and RGBA8 as RGBA PNG. Empty on failure.
std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error = nullptr);
// Decodes any PNG (palette, grey, 16-bit, interlaced): RGBA8 when the file has alpha
// (an alpha channel or transparency chunk), RGB8 otherwise. nullptr on failure.
TexturePtr DecodePng(std::span<const std::uint8_t> data, std::string* error = nullptr);

// Writes atomically: an older file is replaced only by a complete new one.
bool SavePng(const Texture& texture, const std::string& path);
TexturePtr LoadPng(const std::string& path);
// Loads several files at once, decoding on worker threads; the result has one entry per
// path, nullptr where LoadPng would fail (and logs as LoadPng does, from the calling thread).
std::vector<TexturePtr> LoadPngs(const std::vector<std::string>& paths);

// Pictures larger than this on either side are refused rather than allocated.
inline constexpr int kMaxPngSide = 16384;

}  // namespace engine
