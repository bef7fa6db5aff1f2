#include <gtest/gtest.h>

#include "engine/render/Png.h"
#include "engine/render/PngBytes.h"
#include "voxelizer/ImageDecoder.h"

namespace Kelvane {
namespace {

// A model's texture is refused from its header when its bytes cannot hold the picture it
// claims: decoding used to allocate a gigabyte for these few dozen bytes first.
TEST(ImageDecoder, APngClaimingMorePixelsThanItsBytesCanHoldIsRefusedBeforeDecoding) {
    const std::vector<std::uint8_t> png =
        engine::EncodePng(engine::Texture(9, 9, engine::TextureFormat::RGB8));
    std::string error;
    EXPECT_NE(ImageDecoder::Decode(png.data(), png.size(), error), nullptr) << error;
    const std::vector<std::uint8_t> huge = engine::testing::ClaimingSize(png, 16384, 16384);
    EXPECT_EQ(ImageDecoder::Decode(huge.data(), huge.size(), error), nullptr);
    EXPECT_NE(error.find("cannot hold a 16384x16384 picture"), std::string::npos) << error;
}

}  // namespace
}  // namespace Kelvane
