/*
 * Checks an input source that replays a text script, where each line names a frame, a command and
 * its arguments. Most tests parse a script, install it as the input source and step a runtime, so
 * that script frame 1 is the first step, then read the result through Input. Others poll the
 * source directly with a chosen frame number or look only at the parser's errors. Touches also
 * drive the primary mouse button and position, so several tests check both views of the same
 * event.
 */
#include "engine/platform/ScriptInputSource.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

using namespace engine;

namespace {

// The source is removed in TearDown because Input is reached through static calls and would
// otherwise keep it after the test.
struct ScriptInput : ::testing::Test {
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Input::SetSource(nullptr); }

    // Installs the script as the input source of a fresh runtime.
    void Play(const std::string& text) {
        std::string error;
        source = ScriptInputSource::Parse(text, error);
        ASSERT_NE(source, nullptr) << error;
        Input::SetSource(source);
    }

    std::shared_ptr<ScriptInputSource> source;
    Runtime rt;
};

// index is the place in the touch list and id is the script's finger number; the two differ in the
// pinch test. The ASSERT leaves the helper before GetTouch is called with an index past the end.
void ExpectTouch(int index, int id, TouchPhase phase, Vec2 position, Vec2 delta) {
    ASSERT_LT(index, Input::TouchCount());
    const Touch& t = Input::GetTouch(index);
    EXPECT_EQ(t.fingerId, id) << "touch " << index;
    EXPECT_EQ(t.phase, phase) << "touch " << index;
    EXPECT_EQ(t.position, position) << "touch " << index;
    EXPECT_EQ(t.deltaPosition, delta) << "touch " << index;
}

TEST_F(ScriptInput, PinchArrivesAsTwoTouchesWithStableIdsPhasesAndMovements) {
    // Finger 3 goes down first so that ids are the script's, not list positions.
    Play(R"(# spread two fingers apart
1 down 3 200 480
2 down 1 340 480
3 move 3 180 480
3 move 1 360 480
4 move 3 150 470
5 move 1 400 480
6 up 3
7 up 1 410 490
)");
    rt.Step();  // 1
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(0, 3, TouchPhase::Began, {200, 480}, {0, 0});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(200, 480));

    rt.Step();  // 2
    ASSERT_EQ(Input::TouchCount(), 2);
    // Finger 3 has no line for frame 2, so it stays listed as Stationary with no movement.
    ExpectTouch(0, 3, TouchPhase::Stationary, {200, 480}, {0, 0});
    ExpectTouch(1, 1, TouchPhase::Began, {340, 480}, {0, 0});
    // The second finger does not press the primary button again; the button is simply still held
    // by the first.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    rt.Step();  // 3
    ExpectTouch(0, 3, TouchPhase::Moved, {180, 480}, {-20, 0});
    ExpectTouch(1, 1, TouchPhase::Moved, {360, 480}, {20, 0});
    EXPECT_EQ(Input::MousePosition(), Vec2(180, 480));

    rt.Step();  // 4
    // The delta is taken from the previous frame's position: 150 - 180 = -30 and 470 - 480 = -10.
    ExpectTouch(0, 3, TouchPhase::Moved, {150, 470}, {-30, -10});
    ExpectTouch(1, 1, TouchPhase::Stationary, {360, 480}, {0, 0});

    rt.Step();  // 5
    ExpectTouch(0, 3, TouchPhase::Stationary, {150, 470}, {0, 0});
    ExpectTouch(1, 1, TouchPhase::Moved, {400, 480}, {40, 0});

    rt.Step();  // 6: the first finger lifts; the primary button follows it
    // A lifted finger remains in the list for the frame in which it ends, and leaves it in the
    // next.
    ASSERT_EQ(Input::TouchCount(), 2);
    ExpectTouch(0, 3, TouchPhase::Ended, {150, 470}, {0, 0});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    rt.Step();  // 7: the remaining finger is now the first touch
    ASSERT_EQ(Input::TouchCount(), 1);
    // An up line with coordinates moves the finger as it ends, here from (400, 480) to (410, 490),
    // and the phase is Ended rather than Moved.
    ExpectTouch(0, 1, TouchPhase::Ended, {410, 490}, {10, 10});
    EXPECT_EQ(Input::MousePosition(), Vec2(410, 490));

    rt.Step();  // 8
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(source->Finished());
}

TEST_F(ScriptInput, TapOrClickWithinOneFrameIsSeenInTwoFramesAndAReusedIdWaitsForTheNextFrame) {
    // The up of frame 2 is put off to frame 3 so that Began is seen first. That in turn pushes the
    // down of frame 3 to frame 4, since one id cannot end and begin in the same frame.
    Play("2 down 0 10 20\n2 up 0\n3 down 0 50 60\n5 mouse-down right 1 1\n5 mouse-up right\n");
    rt.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    rt.Step();  // 2
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(0, 0, TouchPhase::Began, {10, 20}, {0, 0});
    rt.Step();  // 3: the new press of id 0 must not share a frame with the old one's end
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(0, 0, TouchPhase::Ended, {10, 20}, {0, 0});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    rt.Step();  // 4
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(0, 0, TouchPhase::Began, {50, 60}, {0, 0});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    rt.Step();  // 5: a click of the mouse within one frame is held for it
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    rt.Step();
    // The release written for frame 5 arrives in frame 6.
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(ScriptInput, CanceledTouchEndsWithPhaseCanceled) {
    Play("1 down 0 10 10\n2 move 0 12 10\n3 cancel 0\n");
    // Frame 3 is the one holding the cancel, so the touch is still listed; the primary button
    // already reads as not held.
    rt.Run(3);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(ScriptInput, MouseWheelAndKeys) {
    Play(R"(1 mouse-move 100 100
2 mouse-down middle 110 105
3 mouse-move 130 95
3 wheel 0 -2
4 mouse-up middle
4 back
6 quit
)");
    rt.Step();  // first placement is not a movement
    EXPECT_EQ(Input::MouseAxis(), Vec2(0, 0));
    EXPECT_EQ(Input::MousePosition(), Vec2(100, 100));
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A button line with coordinates moves the mouse too: 110 - 100 = 10 and 105 - 100 = 5.
    EXPECT_EQ(Input::MouseAxis(), Vec2(10, 5));
    rt.Step();
    EXPECT_EQ(Input::MouseAxis(), Vec2(20, -10));
    EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, -2));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_TRUE(Input::Current().mousePresent);
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    // Wheel movement belongs to one frame, so it is back at zero without a line to reset it.
    EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, 0));
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_FALSE(rt.HasQuit());  // back is the game's to handle
    // Frame 5 has no lines, which shows that the back press lasts a single frame.
    rt.Step();
    EXPECT_FALSE(Input::BackPressed());
    rt.Step();
    EXPECT_TRUE(rt.HasQuit());
}

TEST_F(ScriptInput, SkippedFramesReplayTheirLinesInOrderInTheNextPolledFrame) {
    std::string error;
    auto script = ScriptInputSource::Parse("1 down 0 5 5\n2 move 0 6 5\n3 move 0 9 5\n", error);
    ASSERT_NE(script, nullptr) << error;
    InputFrame frame;
    // Asking for frame 3 first makes the lines of frames 1 to 3 apply at once. The finger is new
    // to the reader, so it stays Began although it moved, and its position is the latest, x = 9.
    script->Poll(frame, 3, 0.0);
    ASSERT_EQ(frame.touches.size(), 1u);
    EXPECT_EQ(frame.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(frame.touches[0].position, Vec2(9, 5));
    EXPECT_TRUE(script->Finished());
}

// error is the expected start of the message, not its whole text.
struct BadScript {
    const char* text;
    const char* error;
};

TEST(ScriptInputParse, RejectsMalformedLinesNamingTheLine) {
    // Blank lines count towards the line number, as the third case shows. An up may carry both
    // coordinates or none, so a single number is refused, and frame numbers may not go backwards.
    const BadScript cases[] = {
        {"x down 0 1 1", "line 1: frame number expected"},
        {"0 down 0 1 1", "line 1: frame number expected"},
        {"\n\n5", "line 3: command expected"},
        {"1 jump 0", "line 1: unknown command 'jump'"},
        {"1 down", "line 1: down needs a finger id"},
        {"1 down -1 3 4", "line 1: bad finger id '-1'"},
        {"1 down 0 3", "line 1: down takes 2 numbers, got 1"},
        {"1 down 0 3 4 5", "line 1: down takes 2 numbers, got 3"},
        {"1 up 0 3", "line 1: up takes 2 numbers or none, got 1"},
        {"1 move 0 3 y", "line 1: bad number 'y'"},
        {"1 mouse-down side 3 4", "line 1: bad button 'side'"},
        {"1 back now", "line 1: back takes 0 numbers, got 1"},
        {"4 down 0 1 1\n3 up 0", "line 2: frame 3 comes after frame 4"},
    };
    for (const BadScript& c : cases) {
        std::string error;
        EXPECT_EQ(ScriptInputSource::Parse(c.text, error), nullptr) << c.text;
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(ScriptInputParse, AcceptsCommentsBlankLinesAndButtonNumbers) {
    std::string error;
    // One line combines leading spaces, a tab, a trailing comment and a Windows line ending.
    // Button number 1 is the one called right elsewhere. The up for a finger that was not down
    // still parses.
    auto script = ScriptInputSource::Parse("# header\n\n  2\tmouse-down 1 3.5 4 # right\r\n2 up 0\n", error);
    ASSERT_NE(script, nullptr) << error;
    EXPECT_EQ(script->LastFrame(), 2);
    InputFrame frame;
    script->Poll(frame, 2, 0.0);
    EXPECT_TRUE(frame.mouseHeld[1]);
    EXPECT_EQ(frame.mousePosition, Vec2(3.5f, 4.0f));
}

TEST(ScriptInputParse, LoadReportsAMissingFile) {
    std::string error;
    EXPECT_EQ(ScriptInputSource::Load("/nonexistent/input.txt", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

}  // namespace
