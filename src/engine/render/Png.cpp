#include "engine/render/Png.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// The row stride for png_image calls; negative makes libpng walk the rows bottom-up.
png_int_32 BottomUpStride(const Texture& texture) {
    return -static_cast<png_int_32>(texture.Width() * texture.Channels());
}

constexpr png_alloc_size_t kSinglePassEncodeLimit = 64u << 20;

// Decoding a few dozen catalogue pictures gains nothing from more threads than this.
constexpr std::size_t kMaxPngWorkers = 8;

// Deflate turns at most 1032 bytes into one (a 258-byte match coded in two bits), so a file
// holds at most this many times its size in pixel data.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Samples per pixel of a PNG colour type; 0 for a type PNG does not define.
std::uint64_t SamplesPerPixel(std::uint8_t colourType) {
    switch (colourType) {
        case 0:  // grey
        case 3:  // palette
            return 1;
        case 4:  // grey and alpha
            return 2;
        case 2:  // RGB
            return 3;
        case 6:  // RGBA
            return 4;
        default:
            return 0;
    }
}

// The largest file a picture of at most `maxSide` pixels a side needs: 16-bit RGBA stored
// without compression, twice over, and a megabyte of other chunks. Anything bigger is not
// read at all.
std::uint64_t MaxPngFileBytes(int maxSide) {
    const auto side = static_cast<std::uint64_t>(std::max(maxSide, 0));
    return 2 * side * (1 + 8 * side) + (std::uint64_t{1} << 20);
}

// Reads a whole PNG file; neither logs nor touches the engine, so workers may call it.
std::optional<std::vector<std::uint8_t>> ReadPngFile(const std::string& path, int maxSide,
                                                     std::string& error) {
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    std::ifstream in(path, std::ios::binary);
    if (failed || !in.is_open()) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    if (size > MaxPngFileBytes(maxSide)) {
        error = "the " + std::to_string(size) + "-byte file is larger than any picture of at most " +
                std::to_string(maxSide) + " pixels a side";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

bool CheckPngHeader(std::span<const std::uint8_t> data, int maxSide, std::string* error) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk's length and type, then its width, height, bit depth
    // and colour type.
    if (data.size() < 26 || std::memcmp(data.data(), kSignature, 8) != 0 ||
        std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        SetError(error, "PNG decode failed: no PNG header");
        return false;
    }
    const std::uint32_t width = BigEndian32(data.data() + 16);
    const std::uint32_t height = BigEndian32(data.data() + 20);
    const auto side = static_cast<std::uint32_t>(std::max(maxSide, 0));
    if (width == 0 || height == 0 || width > side || height > side) {
        SetError(error, "PNG decode failed: picture of " + std::to_string(width) + "x" +
                            std::to_string(height) + " pixels is out of range (at most " +
                            std::to_string(side) + " a side)");
        return false;
    }
    const std::uint64_t samples = SamplesPerPixel(data[25]);
    if (samples == 0) {
        SetError(error, "PNG decode failed: unknown colour type " + std::to_string(data[25]));
        return false;
    }
    // Filter bytes are left out: this is the least the pixels can take.
    const std::uint64_t rowBytes = (std::uint64_t{width} * samples * data[24] + 7) / 8;
    if (rowBytes * height > kMaxDeflateRatio * data.size()) {
        SetError(error, "PNG decode failed: " + std::to_string(data.size()) + " bytes cannot hold a " +
                            std::to_string(width) + "x" + std::to_string(height) + " picture");
        return false;
    }
    // libpng allocates what a chunk claims before it reads the chunk, so a chunk that claims
    // more than the file has left would cost up to 2 GiB for nothing.
    for (std::size_t at = 8; at < data.size();) {
        const std::size_t left = data.size() - at;
        const std::uint64_t length = left < 12 ? 0 : BigEndian32(data.data() + at);
        if (left < 12 || length > left - 12) {
            SetError(error, "PNG decode failed: the chunk at byte " + std::to_string(at) + " claims " +
                                std::to_string(length) + " bytes, the file has " + std::to_string(left) +
                                " left");
            return false;
        }
        if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}

std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.Width());
    image.height = static_cast<png_uint_32>(texture.Height());
    image.format = texture.Format() == TextureFormat::RGBA8 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const png_int_32 stride = BottomUpStride(texture);
    const void* pixels = texture.Pixels().data();
    // Encoding is most of the cost: pictures up to a modest size are encoded once into a
    // buffer of the largest size the file can have, bigger ones are measured first.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    if (size > kSinglePassEncodeLimit) {
        size = 0;
        if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr) == 0) {
            SetError(error, std::string("PNG encode failed: ") + image.message);
            return {};
        }
    }
    std::vector<std::uint8_t> out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr) == 0) {
        SetError(error, std::string("PNG encode failed: ") + image.message);
        return {};
    }
    out.resize(size);
    return out;
}

TexturePtr DecodePng(std::span<const std::uint8_t> data, std::string* error, int maxSide) {
    if (data.empty()) {
        SetError(error, "PNG decode failed: no data");
        return nullptr;
    }
    if (!CheckPngHeader(data, maxSide, error)) {
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data.data(), data.size()) == 0) {
        SetError(error, std::string("PNG decode failed: ") + image.message);
        return nullptr;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    auto texture = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height),
                                             alpha ? TextureFormat::RGBA8 : TextureFormat::RGB8);
    if (png_image_finish_read(&image, nullptr, texture->Pixels().data(), BottomUpStride(*texture), nullptr) ==
        0) {
        SetError(error, std::string("PNG decode failed: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    texture->MarkChanged();
    return texture;
}

bool SavePng(const Texture& texture, const std::string& path) {
    std::string error;
    const std::vector<std::uint8_t> bytes = EncodePng(texture, &error);
    if (bytes.empty()) {
        Log::Error("SavePng " + path + ": " + error);
        return false;
    }
    if (!FileSystem::WriteAtomic(path, bytes.data(), bytes.size())) {
        Log::Error("SavePng " + path + ": the file cannot be written");
        return false;
    }
    return true;
}

TexturePtr LoadPng(const std::string& path, int maxSide) {
    std::string error;
    const auto bytes = ReadPngFile(path, maxSide, error);
    if (!bytes) {
        Log::Error("LoadPng " + path + ": " + error);
        return nullptr;
    }
    TexturePtr texture = DecodePng(*bytes, &error, maxSide);
    if (!texture) {
        Log::Error("LoadPng " + path + ": " + error);
    }
    return texture;
}

std::vector<TexturePtr> LoadPngs(const std::vector<std::string>& paths, int maxSide) {
    std::vector<TexturePtr> textures(paths.size());
    std::vector<std::string> errors(paths.size());
    std::atomic<std::size_t> next{0};
    // Workers neither log nor touch the engine: the log is written here, after they joined.
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            if (const auto bytes = ReadPngFile(paths[i], maxSide, errors[i])) {
                textures[i] = DecodePng(*bytes, &errors[i], maxSide);
            }
        }
    };
    const std::size_t workers = std::min<std::size_t>(
        {paths.size(), std::max(1u, std::thread::hardware_concurrency()), kMaxPngWorkers});
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < workers; ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!textures[i]) {
            Log::Error("LoadPng " + paths[i] + ": " + errors[i]);
        }
    }
    return textures;
}

}  // namespace engine
