/*
 * Checks the path of a picture from the GPU to a file and back: a camera draws into a render
 * texture, the pixels are read into a texture in memory, encoded as PNG and decoded again. The
 * capture tests need the render fixture, while the PNG tests work on textures and bytes alone. PNG
 * is lossless, so round trips compare whole pixel arrays exactly, whereas rendered colours are
 * compared through NearColor. Failures are checked both in the returned value and in the error
 * text or log.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "engine/render/PngBytes.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderTexture.h"

namespace engine::testing {
namespace {

using CaptureTest = RenderTest;

TEST_F(CaptureTest, CameraRendersIntoATargetOfItsOwnSizeThatSurvivesPng) {
    AddCamera(Color(0.0f, 0.0f, 1.0f));  // the main camera draws the screen in blue
    Node* node = scene().CreateNode("Thumbnail Camera");
    node->SetPosition({0.0f, 0.0f, -10.0f});
    auto* thumbnail = node->AddComponent<Camera>();
    thumbnail->orthographic = true;
    thumbnail->orthographicSize = 2.0f;
    thumbnail->backgroundColor = Color(1.0f, 1.0f, 1.0f);
    thumbnail->targetTexture = RenderTexture::Create(40, 30);
    auto material = Material::Create("unlit", Color(0.8f, 0.2f, 0.4f));
    // Unlit shading lets the pixels be compared with the material's own colour, with no light in
    // the sum.
    material->shading = Shading::Unlit;
    AddCube(material, {1.0f, 0.0f, 0.0f}, 1.0f);  // x 0.5..1.5 of -2.67..2.67: pixels 24..31

    // The camera is drawn on request here, before a frame of the screen is rendered.
    ASSERT_TRUE(thumbnail->Render());
    auto captured = std::make_shared<Texture>(40, 30, TextureFormat::RGB8);
    ASSERT_TRUE(thumbnail->targetTexture->ReadPixels(*captured));
    // The cube reaches from y = -0.5 to 0.5 of a view from -2 to 2, which is rows 11 to 18 of 30.
    // Pixel (28, 15) is therefore inside it, (10, 15) lies to its left and (28, 25) above it.
    EXPECT_TRUE(NearColor(captured->GetPixel(28, 15), Color(0.8f, 0.2f, 0.4f)));
    EXPECT_TRUE(NearColor(captured->GetPixel(10, 15), Color::White()));
    EXPECT_TRUE(NearColor(captured->GetPixel(28, 25), Color::White()));

    std::string error;
    const std::vector<std::uint8_t> png = EncodePng(*captured, &error);
    ASSERT_FALSE(png.empty()) << error;
    TexturePtr decoded = DecodePng(png, &error);
    ASSERT_NE(decoded, nullptr) << error;
    EXPECT_EQ(decoded->Width(), 40);
    EXPECT_EQ(decoded->Height(), 30);
    EXPECT_EQ(decoded->Format(), TextureFormat::RGB8);
    EXPECT_EQ(decoded->Pixels(), captured->Pixels());

    // The screen was not touched by the capture; a frame draws only the main camera there.
    const auto screen = RenderScreen();
    // White here would mean that the thumbnail camera had drawn its background on the screen.
    EXPECT_TRUE(NearColor(Pixel(*screen, 5, 5), Color(0.0f, 0.0f, 1.0f)));
}

TEST_F(CaptureTest, ReadingOutsideTheTargetKeepsTheRestAndFailsWhenDisjoint) {
    auto target = RenderTexture::Create(8, 8);
    // The target has to be bound first, as the clear below acts on whichever framebuffer is bound.
    ASSERT_TRUE(target->Bind());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Texture into(4, 4, TextureFormat::RGBA8);
    ASSERT_TRUE(target->ReadPixels(into, 6, 6));  // only the bottom-left 2x2 lies inside
    // Reading starts at (6, 6), so this is target pixel (7, 7), the last one inside.
    EXPECT_TRUE(NearColor(into.GetPixel(1, 1), Color(0.0f, 1.0f, 0.0f, 1.0f)));
    // This would be target pixel (9, 9), beyond the 8 x 8 area, and it reads as clear.
    EXPECT_EQ(into.GetPixel(3, 3), Color::Clear());
    LogCapture log;
    // No pixel of the requested area overlaps the target, so the call fails and logs the reason
    // instead of returning an empty picture.
    EXPECT_FALSE(target->ReadPixels(into, 20, 20));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside"));
}

TEST(PngTest, RgbaRoundTripKeepsRowsAndAlpha) {
    Texture texture(3, 2, TextureFormat::RGBA8);
    // Opposite corners get different colours so that a picture turned upside down would not
    // compare equal.
    texture.SetPixel(0, 0, Color::FromBytes(255, 0, 0, 255));  // bottom-left
    texture.SetPixel(2, 1, Color::FromBytes(0, 0, 255, 10));   // top-right
    // With alpha 0 this pixel would lose its colour if the encoder multiplied colour by alpha.
    texture.SetPixel(1, 1, Color::FromBytes(1, 2, 3, 0));
    const auto png = EncodePng(texture);
    ASSERT_FALSE(png.empty());
    TexturePtr decoded = DecodePng(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Format(), TextureFormat::RGBA8);
    EXPECT_EQ(decoded->Pixels(), texture.Pixels());
}

TEST(PngTest, BadDataIsRefusedWithAReason) {
    Texture texture(4, 4, TextureFormat::RGB8);
    const auto good = EncodePng(texture);
    ASSERT_FALSE(good.empty());
    std::vector<std::uint8_t> truncated(good.begin(),
                                        good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> corrupt = good;
    // The closing PNG chunk takes 12 bytes and the checksum before it 4, so 20 from the end falls
    // in the last bytes of the data. The header stays intact, and decoding fails later than it
    // does for the garbage.
    corrupt[corrupt.size() - 20] ^= 0xff;  // inside the image data
    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    for (const auto& bytes : {std::vector<std::uint8_t>{}, garbage, truncated, corrupt}) {
        std::string error;
        EXPECT_EQ(DecodePng(bytes, &error), nullptr);
        EXPECT_NE(error.find("PNG decode failed"), std::string::npos) << error;
    }
}

TEST(PngTest, PicturesTooLargeForTheirLimitOrTheirFileAreRefusedFromTheHeader) {
    const std::vector<std::uint8_t> nine = EncodePng(Texture(9, 9, TextureFormat::RGB8));
    ASSERT_FALSE(nine.empty());
    // reason is text that must occur somewhere in the error, and maxSide is the largest width or
    // height allowed.
    struct Case {
        std::vector<std::uint8_t> bytes;
        int maxSide;
        const char* reason;
    };
    // The first two claim a size within the limit, so it is the comparison with the file's length
    // that refuses them. The third is a valid picture that is simply too large for a limit of 8.
    // The last has a chunk length of 0x10000001, which is 268435457 in decimal.
    const std::vector<Case> cases{
        // A few dozen bytes cannot hold a gigabyte of pixels, whatever the limit allows.
        {ClaimingSize(nine, 16384, 16384), kMaxPngSide, "cannot hold a 16384x16384 picture"},
        {ClaimingSize(nine, 2000, 2000), kMaxPngSide, "cannot hold a 2000x2000 picture"},
        {nine, 8, "9x9 pixels is out of range (at most 8 a side)"},
        // Found by fuzzing: libpng allocated the 256 MiB such a chunk claims before reading it.
        {WithChunk(nine, "sPLT", 0x10000001), kMaxPngSide, "claims 268435457 bytes, the file has 24 left"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DecodePng(c.bytes, &error, c.maxSide), nullptr) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The header check alone has to reach the same verdict, before pixel decoding begins.
        EXPECT_EQ(CheckPngHeader(c.bytes, c.maxSide), false) << c.reason;
    }
    // The limit is inclusive: the 9 x 9 picture refused at 8 passes at 9.
    EXPECT_NE(DecodePng(nine, nullptr, 9), nullptr);

    // A file far larger than any picture within the limit is not read at all.
    const std::string dir = ::testing::TempDir() + "/png_limit_test";
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> padded = nine;
    // The file grows to 3 MiB, while 16 x 16 pixels of four bytes take 1024 bytes. The valid
    // picture is still at its start, so the refusal comes from the file's size.
    padded.resize(std::size_t{3} << 20);
    std::ofstream(dir + "/padded.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(padded.data()), static_cast<std::streamsize>(padded.size()));
    LogCapture log;
    EXPECT_EQ(LoadPng(dir + "/padded.png", 16), nullptr);
    EXPECT_EQ(LoadPngs({dir + "/padded.png"}, 16).front(), nullptr);
    // One error comes from the single load and one from the load of a list.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "larger than any picture of at most 16 pixels a side"));
}

TEST(PngTest, FilesAreSavedAndLoadedAndFailuresLogged) {
    const std::string dir = ::testing::TempDir() + "/png_test";
    std::filesystem::create_directories(dir);
    Texture texture(5, 7, TextureFormat::RGB8);
    // (4, 6) is the last column and row of a 5 x 7 picture, so a mix-up of width and height would
    // show.
    texture.SetPixel(4, 6, Color(1.0f, 0.5f, 0.0f));
    ASSERT_TRUE(SavePng(texture, dir + "/picture.png"));
    TexturePtr loaded = LoadPng(dir + "/picture.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Pixels(), texture.Pixels());

    LogCapture log;
    EXPECT_EQ(LoadPng(dir + "/missing.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.png"));
    // This file can be read but is no PNG, so it reaches the decoder, unlike the missing one.
    ASSERT_TRUE(FileSystem::WriteTextAtomic(dir + "/text.png", "hello"));
    EXPECT_EQ(LoadPng(dir + "/text.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG decode failed"));
    // picture.png is a file, so it cannot serve as a directory in the path.
    EXPECT_FALSE(SavePng(texture, dir + "/picture.png/inside.png"));  // a file in the way
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be written"));
}

TEST(PngTest, SeveralFilesLoadTogetherInOrderWithTheirFailuresLogged) {
    const std::string dir = ::testing::TempDir() + "/png_many_test";
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        // The width identifies the picture: 3 for the first, up to 14 for the last.
        Texture texture(3 + i, 2, TextureFormat::RGB8);
        paths.push_back(dir + "/picture" + std::to_string(i) + ".png");
        ASSERT_TRUE(SavePng(texture, paths.back()));
    }
    paths.insert(paths.begin() + 4, dir + "/missing.png");
    ASSERT_TRUE(FileSystem::WriteTextAtomic(dir + "/text.png", "hello"));
    // This index counts the entry already inserted at 4, so the bad paths end up at 4 and 9 in a
    // list of 14.
    paths.insert(paths.begin() + 9, dir + "/text.png");

    LogCapture log;
    const std::vector<TexturePtr> loaded = LoadPngs(paths);
    ASSERT_EQ(loaded.size(), paths.size());
    int width = 3;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i == 4 || i == 9) {
            EXPECT_EQ(loaded[i], nullptr) << paths[i];
            continue;
        }
        ASSERT_NE(loaded[i], nullptr) << paths[i];
        // width advances for good pictures only: index 3 has width 6, index 4 is skipped and index
        // 5 has width 7.
        EXPECT_EQ(loaded[i]->Width(), width++) << "the pictures come back in the order of their paths";
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG decode failed"));
    // A failure leaves a null in its own place and one error in the log, without stopping the
    // other files.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(LoadPngs({}).empty());
}

}  // namespace
}  // namespace engine::testing
