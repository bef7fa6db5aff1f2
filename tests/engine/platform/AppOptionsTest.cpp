/*
 * Checks how command-line arguments become AppOptions. A good line yields filled options, and a
 * bad one yields no value and a reason in the error string. The cases cover defaults, both
 * spellings of an option, the simulated clock and a table of rejected lines.
 */
#include "engine/platform/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Takes the arguments without a program name. The span only views the vector, which lives until
// the call returns.
std::optional<AppOptions> Parse(std::vector<std::string_view> args, std::string& error) {
    return AppOptions::Parse(std::span<const std::string_view>(args), error);
}

TEST(AppOptionsParse, DefaultsWithoutArguments) {
    std::string error;
    auto o = Parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->frames, 0);
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(o->height, 960);
    EXPECT_TRUE(o->dataDir.empty());
    EXPECT_TRUE(o->scriptPath.empty());
    EXPECT_TRUE(o->screenshots.empty());
}

TEST(AppOptionsParse, EveryOptionInBothSpellings) {
    std::string error;
    // Values come either as the next argument or after an equals sign. The second screenshot asks
    // for frame 12 of 12, so the last frame is still allowed.
    auto o = Parse({"--headless", "--data-dir", "/tmp/d", "--frames=12", "--script", "in.txt", "--screenshot",
                    "3:/tmp/a.png", "--screenshot=12:b:c.png", "--size", "320x480"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->scriptPath, "in.txt");
    // Unlike --frames, --screenshot may be repeated, and the order given is kept.
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[0].frame, 3);
    EXPECT_EQ(o->screenshots[0].path, "/tmp/a.png");
    EXPECT_EQ(o->screenshots[1].frame, 12);
    EXPECT_EQ(o->screenshots[1].path, "b:c.png");  // only the first colon separates
    EXPECT_EQ(o->width, 320);
    EXPECT_EQ(o->height, 480);

    EXPECT_TRUE(Parse({"--help"}, error)->help);
    // The simulated clock comes with --headless, or alone with a window.
    EXPECT_TRUE(o->Simulated());
    const auto windowed = Parse({"--simulated-clock"}, error);
    ASSERT_TRUE(windowed) << error;
    EXPECT_TRUE(windowed->Simulated());
    EXPECT_FALSE(windowed->headless);
    EXPECT_FALSE(Parse({}, error)->Simulated());
    // A flag refuses a value even when it looks like a yes.
    EXPECT_FALSE(Parse({"--simulated-clock=1"}, error));
    // Without --frames a screenshot may come at any frame.
    EXPECT_TRUE(Parse({"--screenshot", "900:x.png"}, error));
}

// A command line and the text its error message must start with.
struct BadLine {
    std::vector<std::string_view> args;
    const char* error;
};

TEST(AppOptionsParse, RejectsBadCommandLinesWithAReason) {
    // Numbers must be positive and used up to the last character, so 0, -3 and 5x all fail. 0x960
    // is read as a width of 0, not as a hexadecimal number. The last case has options that are
    // valid alone but clash: frame 6 is never reached in a run of 5.
    const BadLine cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "bad value '0' for --frames"},
        {{"--frames", "-3"}, "bad value '-3' for --frames"},
        {{"--frames", "5x"}, "bad value '5x' for --frames"},
        {{"--frames", "1", "--frames", "2"}, "--frames given twice"},
        {{"--size", "540"}, "bad value '540' for --size"},
        {{"--size", "0x960"}, "bad value '0x960' for --size"},
        {{"--size", "540x"}, "bad value '540x' for --size"},
        {{"--size", "99999x10"}, "bad value '99999x10' for --size"},
        {{"--screenshot", "shot.png"}, "bad value 'shot.png' for --screenshot"},
        {{"--screenshot", "0:shot.png"}, "bad value '0:shot.png' for --screenshot"},
        {{"--screenshot", "3:"}, "bad value '3:' for --screenshot"},
        {{"--data-dir="}, "bad value '' for --data-dir"},
        {{"--script", ""}, "bad value '' for --script"},
        {{"--frames", "5", "--screenshot", "6:late.png"},
         "--screenshot at frame 6 comes after the last frame (5)"},
    };
    for (const BadLine& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.error;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // message may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

}  // namespace
