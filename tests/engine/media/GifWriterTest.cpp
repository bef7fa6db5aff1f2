/*
 * Builds clips in memory, encodes them with GifWriter and reads the files back to check size,
 * timing, loop value and colours. WriteGif carries the path: a writer sized after the first frame,
 * one AddFrame for each texture, Finish, then the bytes stored under a temporary name. ReadGifInfo
 * supplies the size and timing, DecodeGif the pixels. Tests that write a file remove it at their
 * end.
 */
#include "engine/media/GifWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>

#include "GifFiles.h"
#include "engine/core/FileSystem.h"
#include "engine/media/GifReader.h"

namespace {

using engine::Color;
using engine::GifWriter;
using namespace engine::testing;

// Rounds instead of truncating, so a channel of 44 / 255 that scales back to 43.9999 still counts
// as 44.
std::array<int, 3> Bytes(Color c) {
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f))};
}

// Writes `frames` at `fps` with `quality` into a file and returns its path.
std::string WriteGif(const std::string& name, const std::vector<engine::TexturePtr>& frames, int fps,
                     int loop, int quality = 80) {
    // The size comes from the first frame, so `frames` must not be empty.
    GifWriter writer(frames.front()->Width(), frames.front()->Height(), loop);
    std::string error;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(writer.AddFrame(*frames[i], GifWriter::DelayOfFrame(static_cast<int>(i), fps),
                                    GifWriter::ColoursForQuality(quality), error))
            << error;
    }
    EXPECT_TRUE(writer.Finish(error)) << error;
    const std::string path = TempPath(name);
    EXPECT_TRUE(engine::FileSystem::WriteAtomic(path, writer.Bytes().data(), writer.Bytes().size()));
    return path;
}

TEST(GifWriter, AFileDecodesWithItsSizeFramesThreeSecondsOfDelaysAndItsLoop) {
    for (const int loop : {-1, 0, 3}) {
        const engine::AnimatedClipPtr clip = CountingClip(45, 8, 6, 15);
        const std::string path = WriteGif("loop.gif", clip->Frames(), 15, loop);
        std::string error;
        const auto info = engine::ReadGifInfo(path, error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->width, 8);
        EXPECT_EQ(info->height, 6);
        EXPECT_EQ(info->FrameCount(), 45u);
        EXPECT_EQ(info->TotalDelay(), 300) << "45 frames at 15 fps last 3 s";
        EXPECT_EQ(info->loop, loop);
        const DecodedGif decoded = DecodeGif(path);
        ASSERT_EQ(decoded.frames.size(), 45u);
        // Frame 44 was filled with grey 44, so a lost or swapped frame shows up as another value.
        EXPECT_EQ(Bytes(decoded.frames[44][0]), (std::array<int, 3>{44, 44, 44}))
            << "frames keep their order";
        std::filesystem::remove(path);
    }
}

// GIF delays are whole hundredths of a second, so rounding each frame alone would drift: at 15
// fps, 7 for every frame adds up to 105. The sum must be exactly 100.
TEST(GifWriter, FrameDelaysAddUpToOneSecondPerSecondOfClip) {
    for (const int fps : {10, 15, 24, 30, 60}) {
        int total = 0;
        for (int i = 0; i < fps; ++i) {
            const int delay = GifWriter::DelayOfFrame(i, fps);
            // Says |delay - 100 / fps| <= 1 without dividing: at 15 fps 6 gives 90 (off by 10) and
            // 7 gives 105 (off by 5), which pass, while 8 gives 120 and is off by 20.
            EXPECT_LE(std::abs(delay * fps - 100), fps) << fps << " fps, frame " << i;
            total += delay;
        }
        EXPECT_EQ(total, 100) << fps << " fps";
    }
}

TEST(GifWriter, FlatAreasKeepTheirExactColour) {
    // Colours whose low bits a 5-bit quantiser drops.
    const Color sky = Color::FromBytes(237, 240, 245);
    // Cutting the low three bits would turn 203, 29, 46 into 200, 24, 40.
    const Color red = Color::FromBytes(203, 29, 46);
    auto frame = SolidFrame(16, 8, sky);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            frame->SetPixel(x, y, red);  // the bottom half
        }
    }
    const std::string path = WriteGif("flat.gif", {frame}, 15, 0);
    const DecodedGif decoded = DecodeGif(path);
    ASSERT_EQ(decoded.frames.size(), 1u);
    // Texture row 0 is the bottom and decoded row 0 the top, so a file written without turning the
    // rows over fails both checks.
    EXPECT_EQ(Bytes(decoded.frames[0].front()), Bytes(sky)) << "the top row";
    EXPECT_EQ(Bytes(decoded.frames[0].back()), Bytes(red)) << "the bottom row";
    std::filesystem::remove(path);
}

TEST(GifWriter, QualityBoundsTheColoursEachFrameUses) {
    // 200 columns of distinct colours.
    auto frame = std::make_shared<engine::Texture>(200, 2, engine::TextureFormat::RGBA8);
    // Red equals x, so all 200 columns differ, while both rows are alike: 200 is the largest
    // possible count.
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 2; ++y) {
            frame->SetPixel(x, y,
                            Color::FromBytes(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                                             static_cast<std::uint8_t>((x * 7) % 256)));
        }
    }
    struct Case {
        int quality;
        std::size_t atLeast;
        std::size_t atMost;
    };
    for (const Case& c : {Case{100, 150, 200}, Case{10, 2, 26}}) {
        const std::string path = WriteGif("quality.gif", {frame}, 15, 0, c.quality);
        const DecodedGif decoded = DecodeGif(path);
        ASSERT_EQ(decoded.frames.size(), 1u);
        std::set<std::array<int, 3>> colours;
        for (const Color& pixel : decoded.frames[0]) {
            colours.insert(Bytes(pixel));
        }
        EXPECT_GE(colours.size(), c.atLeast) << "quality " << c.quality;
        EXPECT_LE(colours.size(), c.atMost) << "quality " << c.quality;
        std::filesystem::remove(path);
    }
}

TEST(GifWriter, AFrameOfAnotherSizeIsRefused) {
    GifWriter writer(8, 6, 0);
    std::string error;
    // Both sizes hold 48 pixels, so comparing pixel counts would not be enough to refuse this
    // frame.
    EXPECT_FALSE(writer.AddFrame(*SolidFrame(6, 8, Color::White()), 7, 256, error));
    EXPECT_NE(error.find("6 x 8"), std::string::npos) << error;
    EXPECT_EQ(writer.FramesWritten(), 0);
}

}  // namespace
