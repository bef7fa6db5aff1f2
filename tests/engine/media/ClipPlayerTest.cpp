#include "engine/media/ClipPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GifFiles.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine::testing;

// A player in a 200 x 100 frame; the runtime steps 1/8 s, the clip's frames last 1/8 s.
struct ClipPlayerTest : ::testing::Test {
    engine::Runtime runtime{0.125};
    engine::ClipPlayer* player = nullptr;

    void SetUp() override {
        engine::Node* frame = runtime.ActiveScene().CreateNode("Frame");
        frame->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {200.0f, 100.0f});
        engine::Node* node = frame->CreateChild("Player");
        node->AddComponent<engine::RectTransform>();
        node->AddComponent<engine::Image>();
        player = node->AddComponent<engine::ClipPlayer>();
        runtime.Step();
    }
    // The grey value of the picture the image shows (CountingClip fills frame i with grey i).
    int ShownGrey() const {
        const auto* image = player->GetNode()->GetComponent<engine::Image>();
        return image->sprite
                   ? static_cast<int>(std::lround(image->sprite->texture->GetPixel(0, 0).r * 255.0f))
                   : -1;
    }
};

TEST_F(ClipPlayerTest, TheFirstFrameWaitsForTheDelayThenFramesFollowAtTheClipsRate) {
    struct Case {
        bool loop;
        std::vector<int> shown;  // after each step of 1/8 s
    };
    // A delay of 0.5 s is four steps; a clip of four frames at 8 fps.
    const Case cases[] = {
        {true, {0, 0, 0, 0, 1, 2, 3, 0, 1}},
        {false, {0, 0, 0, 0, 1, 2, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        player->Play(CountingClip(4, 8, 6, 8), 0.5f, c.loop);
        EXPECT_EQ(ShownGrey(), 0) << "shown at once";
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            runtime.Step();
            shown.push_back(ShownGrey());
            EXPECT_EQ(player->CurrentFrame(), shown.back());
        }
        EXPECT_EQ(shown, c.shown) << (c.loop ? "looping" : "once");
    }
}

TEST_F(ClipPlayerTest, ThePictureTakesTheClipsAspectInsideItsFrame) {
    struct Case {
        engine::ClipScaleMode mode;
        engine::Vec2 size;
    };
    // An 8 x 6 clip in a 200 x 100 frame.
    for (const Case& c : {Case{engine::ClipScaleMode::AutoHeight, {200.0f, 150.0f}},
                          Case{engine::ClipScaleMode::AutoWidth, {400.0f / 3.0f, 100.0f}}}) {
        player->scaleMode = c.mode;
        player->Play(CountingClip(2), 0.0f, true);
        const engine::Vec2 size = player->GetNode()->GetComponent<engine::RectTransform>()->sizeDelta;
        EXPECT_NEAR(size.x, c.size.x, 0.01f);
        EXPECT_NEAR(size.y, c.size.y, 0.01f);
    }
}

TEST_F(ClipPlayerTest, StoppingLetsGoOfTheClipWhileItsOtherOwnerKeepsIt) {
    engine::AnimatedClipPtr clip = CountingClip(3);
    const std::weak_ptr<const engine::AnimatedClip> watch = clip;
    player->Play(clip, 0.0f, true);
    clip.reset();  // the sharer disposes of it while the panel plays it
    runtime.Step();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ShownGrey(), -1);
}

}  // namespace
