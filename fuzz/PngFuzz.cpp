// The PNG decoder on any bytes, with the catalogue's limit: it decodes a picture within the
// limit or refuses with a reason, and a picture it decodes encodes and decodes back to the
// same pixels. Chunk checksums are put right first, so that changed headers reach the code
// instead of stopping at libpng's checksum test.
#include <zlib.h>

#include "FuzzSupport.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/render/Png.h"

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void FixChunkChecksums(std::vector<std::uint8_t>& png) {
    std::size_t at = 8;  // after the signature: length, type, data, checksum
    while (at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian32(png.data() + at);
        if (length > png.size() - at - 12) {
            return;
        }
        const std::size_t end = at + 8 + length;
        const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, length + 4));
        for (std::size_t i = 0; i < 4; ++i) {
            png[end + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
        at = end + 4;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    FixChunkChecksums(png);
    std::string error;
    const engine::TexturePtr picture = engine::DecodePng(png, &error, Kelvane::kMaxThumbnailSide);
    if (!picture) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(picture->Width() <= Kelvane::kMaxThumbnailSide &&
               picture->Height() <= Kelvane::kMaxThumbnailSide);
    FUZZ_CHECK(picture->Pixels().size() == static_cast<std::size_t>(picture->Width()) *
                                               static_cast<std::size_t>(picture->Height()) *
                                               static_cast<std::size_t>(picture->Channels()));
    const engine::TexturePtr again = engine::DecodePng(engine::EncodePng(*picture));
    FUZZ_CHECK(again != nullptr && again->Format() == picture->Format() &&
               again->Pixels() == picture->Pixels());
    return 0;
}
