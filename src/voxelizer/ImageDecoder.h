#pragma once
// Decodes PNG and JPEG pictures (files or bytes embedded in a model file) into textures with
// rows bottom-up, as texture coordinates count them.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Texture.h"

namespace Kelvane {

class ImageDecoder {
public:
    // Null and a reason in `error` when the bytes are neither a readable PNG nor JPEG.
    static std::shared_ptr<engine::Texture> Decode(const unsigned char* data, std::size_t size,
                                                   std::string& error);

private:
    static std::shared_ptr<engine::Texture> DecodePng(const unsigned char* data, std::size_t size,
                                                      std::string& error);
    static std::shared_ptr<engine::Texture> DecodeJpeg(const unsigned char* data, std::size_t size,
                                                       std::string& error);
};

}  // namespace Kelvane
