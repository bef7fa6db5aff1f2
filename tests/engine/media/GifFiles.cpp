/*
 * Makes small clips with known pixels and decodes GIF files with giflib, so tests can compare what
 * was written with what went in. It also names temporary files.
 */
#include "GifFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace engine::testing {

TexturePtr SolidFrame(int width, int height, Color color) {
    auto frame = std::make_shared<Texture>(width, height, TextureFormat::RGBA8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame->SetPixel(x, y, color);
        }
    }
    return frame;
}

AnimatedClipPtr CountingClip(int count, int width, int height, int fps) {
    std::vector<TexturePtr> frames;
    for (int i = 0; i < count; ++i) {
        // Frame i gets byte value i in each colour channel, so a pixel identifies its frame; this
        // holds up to frame 255.
        const float grey = static_cast<float>(i) / 255.0f;
        frames.push_back(SolidFrame(width, height, Color(grey, grey, grey, 1.0f)));
    }
    return std::make_shared<AnimatedClip>(width, height, fps, std::move(frames));
}

DecodedGif DecodeGif(const std::string& path) {
    DecodedGif decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        // A file that cannot be opened gives a result without frames, not an error.
        return decoded;
    }
    if (DGifSlurp(gif) == GIF_OK) {
        decoded.width = gif->SWidth;
        decoded.height = gif->SHeight;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            // An image's own colour table takes precedence over the file's shared one.
            const ColorMapObject* map =
                image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
            std::vector<Color> pixels;
            const int count = image.ImageDesc.Width * image.ImageDesc.Height;
            for (int p = 0; p < count; ++p) {
                // Raster bytes are palette indices. Alpha is set to 255, so transparency in the
                // file is not reported.
                const GifColorType& c = map->Colors[image.RasterBits[p]];
                pixels.push_back(Color::FromBytes(c.Red, c.Green, c.Blue, 255));
            }
            decoded.frames.push_back(std::move(pixels));
        }
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

std::string TempPath(const std::string& name) {
    // The process id keeps test programs running at the same time from sharing files.
    return ::testing::TempDir() + "cubepaint_media_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace engine::testing
