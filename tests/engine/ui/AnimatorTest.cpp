/*
 * Drives an Animator on a UI panel frame by frame and checks its state, its triggers and the
 * values its tweens write. The fixture builds a small state graph whose tweens move the panel's
 * RectTransform and fade its Image. Tests set triggers or integers, or call Play, and then step
 * the runtime, which is when transitions are evaluated. The last test samples key frames directly,
 * without a runtime.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"

namespace engine::test {
namespace {

// "Idle" -> (trigger "activate") "Show": slides the panel in and fades it up over 0.5 s,
// then ends in "Shown"; the trigger "deactivate" or level < 0 from anywhere hides it.
class AnimatorTest : public UiFixture {
protected:
    // The image starts transparent and Idle has no tween, so any opacity seen later comes from
    // Show.
    AnimatorTest() {
        panel = AddRect("Panel", {100, 100});
        image = panel->AddComponent<Image>();
        image->color.a = 0.0f;
        animator = panel->AddComponent<Animator>();
        animator->AddState({"Idle", 0.0f, false, {}, {}, {}});
        animator->AddState(
            {"Show",
             0.5f,
             false,
             Tween::All({Tween::AnchoredPosition("", {0, -200}, {0, 0}), Tween::Alpha("", 0.0f, 1.0f)}),
             [this](Animator&) { ++showEntered; },
             {}});
        animator->AddState({"Shown", 0.0f, false, {}, {}, {}});
        // A zero-length state with a tween from 0 to 0 sets alpha to 0 on entry, which hides the
        // panel whatever Show had reached.
        animator->AddState({"Hidden", 0.0f, false, Tween::Alpha("", 0.0f, 0.0f), {}, {}});
        animator->AddTransition({"Idle", "Show", "activate", {}, false});
        // With neither a trigger nor a condition, this transition relies on its final flag: it is
        // taken once Show's 0.5 s have run, not at once.
        animator->AddTransition({"Show", "Shown", "", {}, true});
        animator->AddTransition({Animator::kAnyState, "Hidden", "deactivate", {}, false});
        animator->AddTransition(
            {Animator::kAnyState, "Hidden", "", {{"level", Animator::Compare::Less, 0}}, false});
    }
    Vec2 Position() const { return panel->GetComponent<RectTransform>()->anchoredPosition; }

    Node* panel = nullptr;
    Image* image = nullptr;
    Animator* animator = nullptr;
    int showEntered = 0;
};

TEST_F(AnimatorTest, TriggerStartsATweenThatEndsInTheNextState) {
    runtime.Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetTrigger("activate");
    runtime.Step();
    EXPECT_EQ(animator->CurrentState(), "Show");
    EXPECT_FALSE(animator->IsTriggerSet("activate"));
    // The frame that enters Show applies the tween at time 0, so the panel is exactly at its
    // start; time advances from the next frame.
    EXPECT_EQ(Position(), Vec2(0, -200));
    runtime.Run(7);  // 7 frames of 1/30 s: about halfway
    // The slide covers 200 units in 0.5 s, or 400 units per second. After 7/30 s it is at about
    // -106.7, and alpha is 7/15 of the way to 1.
    EXPECT_NEAR(Position().y, -200.0f + 400.0f * (7.0f / 30.0f), 1e-3f);
    EXPECT_NEAR(image->color.a, 7.0f / 15.0f, 1e-3f);
    // That makes 17 frames in Show, past the 15 that fill 0.5 s, so the end values must be exact
    // and not overshoot.
    runtime.Run(10);
    EXPECT_EQ(animator->CurrentState(), "Shown");
    EXPECT_EQ(Position(), Vec2(0, 0));
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(showEntered, 1);
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionUsesIt) {
    animator->SetTrigger("activate");
    // No transition out of Shown uses "activate", so the trigger stays set until Idle, which has
    // one, is current again.
    animator->Play("Shown");
    runtime.Run(3);
    EXPECT_EQ(animator->CurrentState(), "Shown");
    EXPECT_TRUE(animator->IsTriggerSet("activate"));
    animator->Play("Idle");
    runtime.Step();
    EXPECT_EQ(animator->CurrentState(), "Show");
    animator->SetTrigger("deactivate");
    runtime.Step();
    EXPECT_EQ(animator->CurrentState(), "Hidden");
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(AnimatorTest, IntegerConditionFromAnyState) {
    animator->SetInteger("level", 0);
    runtime.Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetInteger("level", -1);
    runtime.Step();
    EXPECT_EQ(animator->CurrentState(), "Hidden");
    // The condition still holds, but an untriggered transition does not restart its target.
    runtime.Run(5);
    // Five frames add about 0.167 s. If the condition restarted Hidden every frame, the state time
    // would stay near 0.
    EXPECT_GT(animator->StateTime(), 0.1f);
}

TEST_F(AnimatorTest, ScaleTweenGrowsAboutThePivot) {
    animator->AddState({"Pop", 1.0f, false, Tween::Scale("", {1, 1}, {2, 2}), {}, {}});
    animator->Play("Pop");
    const Vec2 centre = panel->GetComponent<RectTransform>()->PixelRect().Center();
    runtime.Run(30);
    const UiRect r = panel->GetComponent<RectTransform>()->PixelRect();
    EXPECT_NEAR(r.Size().x, 100.0f, 1e-3f);  // 2 x 100 units at scale 0.5
    EXPECT_NEAR(r.Center().x, centre.x, 1e-3f);
}

TEST_F(AnimatorTest, UnknownStateIsIgnoredWithAWarning) {
    runtime.Step();
    LogCapture log;
    animator->Play("Nope");
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nope"));
}

// Key frames hold the first value before the first key and the last after the last, and run
// from key to key in between, eased within each stretch.
TEST(TweenKeys, SampleHoldsOutsideTheKeysAndRunsBetweenThem) {
    // Time 0.3 is halfway from the key at 0.2 to the one at 0.4: linear gives 0.5 and InQuad 0.5 *
    // 0.5 = 0.25. Between 0.4 and 0.8 both keys hold 1, so the value is flat there.
    const std::vector<Tween::Key<float>> keys{{0.2f, 0.0f}, {0.4f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
    const struct {
        float t;
        Ease ease;
        float value;
    } cases[] = {
        {0.0f, Ease::Linear, 0.0f}, {0.3f, Ease::Linear, 0.5f}, {0.3f, Ease::InQuad, 0.25f},
        {0.6f, Ease::Linear, 1.0f}, {0.9f, Ease::Linear, 0.5f}, {1.0f, Ease::Linear, 0.0f},
        {1.5f, Ease::Linear, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Tween::Sample(keys, c.t, c.ease), c.value, 1e-5f) << c.t;
    }
    // An empty key list has nothing to hold, and the sample is a zero value.
    EXPECT_EQ(Tween::Sample(std::vector<Tween::Key<float>>{}, 0.5f), 0.0f);
}

}  // namespace
}  // namespace engine::test
