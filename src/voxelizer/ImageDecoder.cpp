/*
 * Turns a PNG or JPEG held in memory into a texture, picking the decoder by the leading bytes.
 * Both decoders fill a tightly packed top-down buffer, which is then copied row by row into the
 * texture. PNG gives four channels and JPEG three; a failure gives null and a reason. The JPEG
 * side runs the same routine twice, first to learn the size and then to fill a buffer of that
 * size.
 */
#include "voxelizer/ImageDecoder.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "engine/render/Png.h"

namespace Kelvane {

namespace {

// Pictures store rows top-down; textures bottom-up.
void CopyFlipped(const std::vector<unsigned char>& topDown, engine::Texture& texture) {
    const auto stride =
        static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Channels());
    const auto height = static_cast<std::size_t>(texture.Height());
    for (std::size_t row = 0; row < height; ++row) {
        // With three rows, texture row 0 takes picture row 2. Both sides must be packed without
        // padding, since one stride serves both.
        std::memcpy(texture.Pixels().data() + row * stride, topDown.data() + (height - 1 - row) * stride,
                    stride);
    }
}

// The manager has to stay the first member: libjpeg hands back only a pointer to it, which
// OnJpegError casts to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    // libjpeg does not expect its error handler to return, so control goes back to the setjmp in
    // DecodeJpegRows, whose frame is still live.
    std::longjmp(failure->jump, 1);
}

// Kept free of objects with destructors: a decoding error leaves through longjmp.
bool DecodeJpegRows(const unsigned char* data, std::size_t size, jpeg_decompress_struct& info,
                    JpegFailure& failure, unsigned char* out, std::size_t capacity, int& width, int& height) {
    info.err = jpeg_std_error(&failure.manager);
    // Set after jpeg_std_error, which fills in a default handler that ends the process.
    failure.manager.error_exit = OnJpegError;
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Must come between reading the header, which chooses a default, and starting decompression;
    // the three-byte stride relies on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    const std::size_t stride = std::size_t{info.output_width} * 3;
    // The sizing pass leaves here with width and height set. It destroys without finishing,
    // because libjpeg treats finishing before all rows are read as an error.
    if (out == nullptr || stride * info.output_height > capacity) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    while (info.output_scanline < info.output_height) {
        unsigned char* row = out + std::size_t{info.output_scanline} * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::shared_ptr<engine::Texture> ImageDecoder::Decode(const unsigned char* data, std::size_t size,
                                                      std::string& error) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return DecodePng(data, size, error);
    }
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        return DecodeJpeg(data, size, error);
    }
    error = "not a PNG or JPEG picture";
    return nullptr;
}

std::shared_ptr<engine::Texture> ImageDecoder::DecodePng(const unsigned char* data, std::size_t size,
                                                         std::string& error) {
    if (!engine::CheckPngHeader(std::span<const std::uint8_t>(data, size), engine::kMaxPngSide, &error)) {
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        error = image.message;
        return nullptr;
    }
    // Chosen before the buffer is made, because PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = image.message;
        // Comes after the message is copied out of image.
        png_image_free(&image);
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>(
        static_cast<int>(image.width), static_cast<int>(image.height), engine::TextureFormat::RGBA8);
    CopyFlipped(pixels, *texture);
    return texture;
}

std::shared_ptr<engine::Texture> ImageDecoder::DecodeJpeg(const unsigned char* data, std::size_t size,
                                                          std::string& error) {
    jpeg_decompress_struct info;
    JpegFailure failure;
    int width = 0;
    int height = 0;
    // First pass reads the header only, so the buffer can be sized before decoding.
    if (!DecodeJpegRows(data, size, info, failure, nullptr, 0, width, height)) {
        error = failure.message;
        return nullptr;
    }
    // Bounds the buffer below to 16384 * 16384 * 3 bytes, about 805 million.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "picture size out of range";
        return nullptr;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Starts over from the first byte, as the sizing pass destroyed its decompressor.
    if (!DecodeJpegRows(data, size, info, failure, pixels.data(), pixels.size(), width, height)) {
        error = failure.message;
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>(width, height, engine::TextureFormat::RGB8);
    CopyFlipped(pixels, *texture);
    return texture;
}

}  // namespace Kelvane
