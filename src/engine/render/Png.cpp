#include "engine/render/Png.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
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

}  // namespace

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

TexturePtr DecodePng(std::span<const std::uint8_t> data, std::string* error) {
    if (data.empty()) {
        SetError(error, "PNG decode failed: no data");
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data.data(), data.size()) == 0) {
        SetError(error, std::string("PNG decode failed: ") + image.message);
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
        SetError(error, "PNG decode failed: picture of " + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + " pixels is out of range");
        png_image_free(&image);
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

TexturePtr LoadPng(const std::string& path) {
    const auto bytes = FileSystem::ReadBytes(path);
    if (!bytes) {
        Log::Error("LoadPng " + path + ": the file cannot be read");
        return nullptr;
    }
    std::string error;
    TexturePtr texture = DecodePng(std::span<const std::uint8_t>(bytes->data(), bytes->size()), &error);
    if (!texture) {
        Log::Error("LoadPng " + path + ": " + error);
    }
    return texture;
}

std::vector<TexturePtr> LoadPngs(const std::vector<std::string>& paths) {
    std::vector<TexturePtr> textures(paths.size());
    std::vector<std::string> errors(paths.size());
    std::atomic<std::size_t> next{0};
    // Workers neither log nor touch the engine: the log is written here, after they joined.
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            std::ifstream in(paths[i], std::ios::binary);
            if (!in.is_open()) {
                continue;  // reported as unreadable below
            }
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            textures[i] = DecodePng(std::span<const std::uint8_t>(bytes.data(), bytes.size()), &errors[i]);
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
            Log::Error("LoadPng " + paths[i] + ": " +
                       (errors[i].empty() ? "the file cannot be read" : errors[i]));
        }
    }
    return textures;
}

}  // namespace engine
