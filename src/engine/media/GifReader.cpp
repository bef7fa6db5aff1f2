/*
 * ReadGifInfo has giflib decode the whole file into memory, copies the few facts wanted into a
 * GifInfo and closes the file, which frees the pixels. The loop count comes from LoopOf, which
 * searches the first image's extension blocks.
 */
#include "engine/media/GifReader.h"

#include <gif_lib.h>

#include <cstring>
#include <numeric>

namespace engine {

int GifInfo::TotalDelay() const {
    return std::accumulate(delays.begin(), delays.end(), 0);
}

namespace {

// The loop count sits in the block after the NETSCAPE2.0 one, so blocks are tested in pairs. It is
// stored low byte first: 44, 1 reads as 44 + 256 = 300.
int LoopOf(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        const ExtensionBlock& next = image.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount >= 3 && next.Bytes[0] == 1) {
            return next.Bytes[1] | (next.Bytes[2] << 8);
        }
    }
    return -1;
}

}  // namespace

std::optional<GifInfo> ReadGifInfo(const std::string& path, std::string& error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) {
        error = path + ": " + GifErrorString(code);
        return std::nullopt;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        // The error code lives in the handle and must be read before the close frees it.
        error = path + ": " + GifErrorString(gif->Error);
        DGifCloseFile(gif, &code);
        return std::nullopt;
    }
    GifInfo info;
    info.width = gif->SWidth;
    info.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // A frame without a control block counts as delay 0, so delays keeps one entry per frame.
        info.delays.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : 0);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        info.paletteSizes.push_back(map != nullptr ? map->ColorCount : 0);
        if (i == 0) {
            info.loop = LoopOf(image);
        }
    }
    DGifCloseFile(gif, &code);
    return info;
}

}  // namespace engine
