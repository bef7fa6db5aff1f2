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

// Pictures larger than this on either side are refused rather than allocated.
inline constexpr int kMaxPngSide = 16384;

// Encodes RGB8 textures as RGB PNG and RGBA8 as RGBA PNG. Empty on failure.
std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error = nullptr);
// Decodes any PNG (palette, grey, 16-bit, interlaced): RGBA8 when the file has alpha
// (an alpha channel or transparency chunk), RGB8 otherwise. nullptr on failure, and on a
// picture wider or taller than `maxSide` (CheckPngHeader, before anything is allocated).
TexturePtr DecodePng(std::span<const std::uint8_t> data, std::string* error = nullptr,
                     int maxSide = kMaxPngSide);
// Whether a PNG may be decoded: false, with the reason, when it has no PNG header, when it
// claims more than `maxSide` pixels on a side or more pixel data than deflate could pack into
// the file's bytes (a tiny file claiming a huge picture), or when a chunk claims more bytes
// than the file has left. Reads only the chunk headers; nothing is allocated.
bool CheckPngHeader(std::span<const std::uint8_t> data, int maxSide, std::string* error = nullptr);

// Writes atomically: an older file is replaced only by a complete new one.
bool SavePng(const Texture& texture, const std::string& path);
// Reads and decodes a file; a file too large to hold a picture of at most `maxSide` pixels a
// side is refused unread.
TexturePtr LoadPng(const std::string& path, int maxSide = kMaxPngSide);
// Loads several files at once, decoding on worker threads; the result has one entry per
// path, nullptr where LoadPng would fail (and logs as LoadPng does, from the calling thread).
std::vector<TexturePtr> LoadPngs(const std::vector<std::string>& paths, int maxSide = kMaxPngSide);

}  // namespace engine
