/*
 * Tests how description text becomes a VoxelGrid. Faulty texts must throw a ParseError with the
 * right line and message, while valid ones are judged by the number of filled voxels, by a one-row
 * picture of the cells or by the palette. Each case parses a complete text of its own, so no state
 * passes from one case to the next.
 */
#include "modelgen/ModelSource.h"

#include <gtest/gtest.h>

#include <string>

namespace modelgen {
namespace {

struct ErrorCase {
    std::string text;
    int line;
    const char* message;
};

TEST(ModelSourceTest, ReportsTheFaultyLineAndWhatIsWrong) {
    const std::string colors = "size 8 8 8\ncolor red #ff0000\n";
    const ErrorCase cases[] = {
        {"color red #ff0000\n", 1, "no 'size' statement"},
        {"size 8 8 8\n\n# nothing\n", 3, "no voxels"},
        {"box red 0 0 0 1 1 1\n", 1, "'size' must come before"},
        {"size 8 8\n", 1, "'size' expects 3 whole numbers"},
        {"size 8 0 8\n", 1, "outside 1..256"},
        {"size 8 8 8\nsize 8 8 8\n", 2, "'size' given twice"},
        {"size 8 8 8\n\ncolor red #ff00\n", 3, "not of the form #rrggbb"},
        {"size 8 8 8\ncolor red #ff0000\ncolor red #00ff00\n", 3, "defined twice"},
        {"size 8 8 8\ncolor red #ff0000\ncolor rot #FF0000\n", 3, "same value as 'red'"},
        {"size 8 8 8\ncolor box #ff0000\n", 2, "cannot be a colour name"},
        {"size 8 8 8\nbox blue 0 0 0 1 1 1\n", 2, "unknown colour 'blue'"},
        {(colors + "box red 0 0 0 1 1\n"), 3, "expects a colour and x0 y0 z0 x1 y1 z1, got 5"},
        {(colors + "carve sphere 1 1 x 1\n"), 3, "expected a number, got 'x'"},
        {(colors + "sphere red 1 1 1 0\n"), 3, "positive radius"},
        {(colors + "cylinder red 1 1 1 1 1 1 2\n"), 3, "ends must differ"},
        {(colors + "sphere red 4 4 4 1\nsphere red 1 1 7 1.5\n"), 4, "reaches outside the 8x8x8 grid at"},
        {(colors + "box red 0 0 0 1e300 1 1\n"), 3, "reaches outside the 8x8x8 grid at 8 0 0"},
        {(colors + "sphere red 1000 0 0 1\n"), 3, "covers no voxel of the grid"},
        {(colors + "sphere red 1.5 1.5 1.5 0.4\n"), 3, "covers no voxel of the grid"},
        {(colors + "carve box 9 9 9 12 12 12\n"), 3, "covers no voxel of the grid"},
        {(colors + "pyramid red 1 1 1\n"), 3, "unknown statement 'pyramid'"},
        {(colors + "paint cube red 1 1 1\n"), 3, "unknown shape 'cube'"},
        {(colors + "mirror y\n"), 3, "'mirror' expects 'x' or 'off'"},
        {(colors + "#no space\n"), 3, "a hash and a space"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ModelSource::Parse(c.text);
            // Reached only if Parse did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test that what() begins with the line number.
            EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
                << e.what();
        }
    }
}

struct CountCase {
    const char* statement;
    int voxels;
};

TEST(ModelSourceTest, PrimitivesCoverTheVoxelsWhoseCentresTheyContain) {
    // The counts follow from testing voxel centres, with the boundary included. A disc of radius 1
    // holds 5 centres and one of radius 1.5 holds 9, as the diagonal neighbours are 1.41 away. The
    // first cone shrinks through radii 1, 2/3, 1/3 and 0, giving 5 + 1 + 1 + 1. A thick line has
    // round ends, so five discs of 5 gain one voxel at either end, and a line of no length is a
    // sphere of 7.
    const CountCase cases[] = {
        {"box c 10 10 10 11 12 13", 2 * 3 * 4},
        {"box c 11 12 13 10 10 10", 2 * 3 * 4},
        {"sphere c 10 10 10 1", 7},
        {"sphere c 10 10 10 2", 33},  // 1 + 6 + 12 + 8 + 6 at distances 0, 1, √2, √3, 2
        {"sphere c 10.5 10.5 10.5 0.9", 8},
        {"ellipsoid c 10 10 10 2 1 1", 9},
        {"cylinder c 10 10 10 10 12 10 1", 3 * 5},
        {"cylinder c 8 10 10 12 10 10 1.5", 5 * 9},
        {"cone c 10 10 10 10 13 10 1", 5 + 1 + 1 + 1},
        {"cone c 10 10 10 10 12 10 0 2", 1 + 5 + 13},
        {"line c 8 10 10 12 10 10", 5},
        {"line c 8 10 10 12 10 10 1", 5 * 5 + 2},
        {"line c 10 10 10 10 10 10 1", 7},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.statement);
        VoxelGrid g =
            ModelSource::Parse(std::string("size 21 21 21\ncolor c #123456\n") + c.statement + "\n");
        EXPECT_EQ(g.FilledCount(), c.voxels);
    }
}

// Cells along x of a one-row grid: '.' for empty, else the colour's first letter.
std::string Row(const VoxelGrid& g) {
    std::string out;
    for (int x = 0; x < g.SizeX(); ++x) {
        std::uint8_t c = g.At(x, 0, 0);
        // Cell value 0 means empty and colours count from 1, hence the step back by one into the
        // palette.
        out += c == 0 ? '.' : g.palette[c - 1u].name[0];
    }
    return out;
}

TEST(ModelSourceTest, LaterStatementsOverrideCarveAndRepaint) {
    // A hash followed by a space starts a comment, while the hash of #0000ff belongs to the value.
    // This head has to parse both on one line.
    const std::string head = "size 7 1 1\ncolor red #ff0000\ncolor blue #0000ff  # trailing comment\n";
    // Mirroring maps x to 6 - x in this row of seven, so a box over 0..1 also fills 5..6 until the
    // mirror is switched off, and paint and carve are mirrored too. Paint changes filled cells
    // only: over 0..3 it reaches just 2 and 3 of a bar at 2..4. Carving may extend past the grid,
    // which a box may not.
    struct Case {
        const char* body;
        const char* row;
    } cases[] = {
        {"box red 0 0 0 4 0 0\nbox blue 3 0 0 6 0 0\n", "rrrbbbb"},
        {"box red 0 0 0 6 0 0\ncarve box 2 0 0 3 0 0\n", "rr..rrr"},
        {"box red 0 0 0 6 0 0\ncarve box -5 -5 -5 1 9 9\n", "..rrrrr"},
        {"box red 2 0 0 4 0 0\npaint box blue 0 0 0 3 0 0\n", "..bbr.."},
        {"mirror x\nbox red 0 0 0 1 0 0\nmirror off\nbox blue 3 0 0 3 0 0\n", "rr.b.rr"},
        {"box red 0 0 0 6 0 0\nmirror x\npaint box blue 1 0 0 1 0 0\ncarve box 0 0 0 0 0 0\n", ".brrrb."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Row(ModelSource::Parse(head + c.body)), c.row);
    }
}

TEST(ModelSourceTest, KeepsPaletteNamesAndValuesInDefinitionOrder) {
    VoxelGrid g =
        ModelSource::Parse("size 2 2 2\ncolor sky #8FD3F4\ncolor ink #010203\nbox ink 0 0 0 1 1 1\n");
    ASSERT_EQ(g.palette.size(), 2u);
    EXPECT_EQ(g.palette[0].name, "sky");
    EXPECT_EQ(g.palette[0].rgb, (Rgb{0x8f, 0xd3, 0xf4}));
    EXPECT_EQ(g.palette[1].rgb, (Rgb{1, 2, 3}));
    // The cell holds 2 because ink is the second colour defined, even though sky fills no voxel.
    EXPECT_EQ(g.At(1, 1, 1), 2);
}

}  // namespace
}  // namespace modelgen
