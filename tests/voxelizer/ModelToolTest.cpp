// The cubepaint-model command line, run as a program: exit codes and what it prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.h"
#include "voxelizer/VoxWriter.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int code = -1;
    std::string out;
};

// `out` holds what the tool prints, with its error messages when `withErrors` is set.
ToolRun RunProgram(const std::string& program, const std::string& args, bool withErrors) {
    ToolRun r;
    const std::string command = program + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        r.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ToolRun Tool(const std::string& args, bool withErrors = false) {
    return RunProgram(CUBEPAINT_MODEL_TOOL, args, withErrors);
}

class ModelTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cubepaint-model-tool-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "res");
        VoxScene scene;
        scene.palette = VoxScene::DefaultPalette();
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                for (int z = 0; z < 2; ++z) {
                    scene.voxels.push_back({x, y, z, static_cast<std::uint8_t>(1 + x)});
                }
            }
        }
        std::string error;
        auto bytes = VoxWriter::Write(scene, error);
        ASSERT_TRUE(bytes && engine::FileSystem::WriteAtomic(Path("in.vox"), bytes->data(), bytes->size()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(ModelTool, ConvertCheckInfoAndExport) {
    const ToolRun convert =
        Tool("convert " + Path("in.vox") + " -o m.model --resources " + Path("res") + " --name Crate");
    EXPECT_EQ(convert.code, 0) << convert.out;
    EXPECT_NE(convert.out.find("3 colour groups"), std::string::npos) << convert.out;
    const std::string asset = Path("res/m.model");
    EXPECT_EQ(Tool("check " + asset).out, "ok\n");
    const ToolRun info = Tool("info " + asset + " --json");
    ASSERT_EQ(info.code, 0);
    const nlohmann::json j = nlohmann::json::parse(info.out);
    EXPECT_EQ(j["name"], "Crate");
    EXPECT_EQ(j["groups"].size(), 3u);
    EXPECT_TRUE(j.contains("blocks") && j.contains("bottomCubes"));
    EXPECT_EQ(Tool("export " + asset + " -o " + Path("out.vox")).code, 0);
    EXPECT_TRUE(fs::exists(Path("out.vox")));
}

// The engine-free build is the default; the engine's timeline, still reachable, writes the same bytes.
TEST_F(ModelTool, ConvertOnTheEngineWritesTheSameAsset) {
    const std::string convert = "convert " + Path("in.vox") + " --name Crate -o ";
    ASSERT_EQ(Tool(convert + Path("free.model")).code, 0);
    ASSERT_EQ(Tool(convert + Path("engine.model") + " --on-engine").code, 0);
    const auto free = engine::FileSystem::ReadBytes(Path("free.model"));
    const auto onEngine = engine::FileSystem::ReadBytes(Path("engine.model"));
    ASSERT_TRUE(free && onEngine);
    EXPECT_EQ(*free, *onEngine);
}

TEST_F(ModelTool, ConvertOnTheGridMakesOneCubePerCellOfABox) {
    // A box 3 x 2 x 3 units, faces wound outwards: on a grid of unit cubes every cell touches
    // the outside, and each is made once.
    std::FILE* obj = std::fopen(Path("box.obj").c_str(), "w");
    ASSERT_NE(obj, nullptr);
    std::fputs(
        "v 0 0 0\nv 3 0 0\nv 3 2 0\nv 0 2 0\nv 0 0 3\nv 3 0 3\nv 3 2 3\nv 0 2 3\n"
        "f 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 1 2 6 5\nf 4 8 7 3\n",
        obj);
    std::fclose(obj);
    const ToolRun grid =
        Tool("convert " + Path("box.obj") + " --voxel-size 1 --grid -o " + Path("grid.model"));
    EXPECT_EQ(grid.code, 0);
    EXPECT_NE(grid.out.find(": 18 cubes"), std::string::npos) << grid.out;
    EXPECT_EQ(Tool("check " + Path("grid.model")).out, "ok\n");
}

TEST_F(ModelTool, CheckRefusesASetUpBatchOfNoCubesNamingTheField) {
    ASSERT_EQ(
        Tool("convert " + Path("in.vox") + " -o m.model --resources " + Path("res") + " --name Crate").code,
        0);
    auto bytes = engine::FileSystem::ReadBytes(Path("res/m.model"));
    ASSERT_TRUE(bytes);
    // numberOfCubeEachSetting follows the signature, the version, the name and cubeSize.
    const std::size_t at = 8 + 4 + 4 + 5 + 4;
    ASSERT_EQ((*bytes)[at], 200);
    (*bytes)[at] = 0;
    ASSERT_TRUE(engine::FileSystem::WriteAtomic(Path("res/m.model"), bytes->data(), bytes->size()));
    const ToolRun check = Tool("check " + Path("res/m.model"), true);
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("numberOfCubeEachSetting 0 is out of range"), std::string::npos) << check.out;
}

TEST_F(ModelTool, ExitCodesTellUsageFromBadInputFromInvalidModels) {
    std::vector<std::uint8_t> garbage{'C', 'U', 'B', 'E', 'P', 'M', 'D', 'L', 1, 0, 0, 0, 9};
    ASSERT_TRUE(engine::FileSystem::WriteAtomic(Path("bad.model"), garbage.data(), garbage.size()));
    const std::vector<std::pair<std::string, int>> cases{
        {"", 2},
        {"--help", 0},
        {"convert --help", 0},
        {"frobnicate", 2},
        {"convert " + Path("in.vox"), 2},
        {"convert " + Path("in.vox") + " -o x.model --max-colors -3", 2},
        {"convert " + Path("in.vox") + " -o ../x.model --resources " + Path("res"), 2},
        {"convert " + Path("missing.obj") + " -o " + Path("x.model"), 3},
        {"info " + Path("nothing.model"), 3},
        {"check " + Path("bad.model"), 1},
    };
    for (const auto& [args, code] : cases) {
        EXPECT_EQ(Tool(args).code, code) << args;
    }
}

// Folders given as input or output: a clear reason and exit code, never a crash (reading a
// folder once allocated its stream's size, about 2^63 bytes).
TEST_F(ModelTool, FoldersAreRefusedWithTheirReason) {
    fs::create_directories(dir_ / "folder.vox");
    fs::create_directories(dir_ / "folder.model");
    const std::string folder = Path("folder.vox");
    struct Case {
        std::string program, args;
        int code;
    };
    const std::vector<Case> cases{
        {CUBEPAINT_MODEL_TOOL, "info " + folder, 3},
        {CUBEPAINT_MODEL_TOOL, "check " + folder, 1},
        {CUBEPAINT_MODEL_TOOL, "export " + folder + " -o " + Path("x.vox"), 3},
        {CUBEPAINT_MODEL_TOOL, "convert " + folder + " -o " + Path("x.model"), 3},
        {CUBEPAINT_MODEL_TOOL, "convert " + Path("res") + " -o " + Path("x.model"), 3},
        {CUBEPAINT_MODEL_TOOL, "convert " + Path("in.vox") + " -o " + Path("folder.model"), 3},
        {CUBEPAINT_MODELSHOT, folder + " -o " + Path("shots"), 1},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunProgram(c.program, c.args, true);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find("it is a folder"), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Bad option values are usage errors (exit 2) that name the option the user typed.
TEST_F(ModelTool, BadOptionValuesNameTheOption) {
    const std::string convert = "convert " + Path("in.vox") + " -o " + Path("x.model") + " ";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--voxel-size 0", "--voxel-size needs a positive number, not '0'"},
        {"--voxel-size nan", "--voxel-size needs a positive number, not 'nan'"},
        {"--voxel-size 0.1x", "--voxel-size needs a positive number"},
        {"--size 0", "--size needs a whole number from 1 to 1024, not '0'"},
        {"--size 2000", "--size needs a whole number from 1 to 1024, not '2000'"},
        {"--size 12 --voxel-size 0.1", "give --size or --voxel-size, not both"},
        {"--up x", "--up takes y or z, not 'x'"},
        {"--threads -1", "--threads needs a whole number from 0 to 4096, not '-1'"},
        {"--number-materials 0", "--number-materials needs a whole number 1 or more, not '0'"},
        {"--max-colors many", "--max-colors needs a whole number 0 or more, not 'many'"},
    };
    for (const auto& [options, message] : cases) {
        const ToolRun r = Tool(convert + options, true);
        EXPECT_EQ(r.code, 2) << options;
        EXPECT_NE(r.out.find(message), std::string::npos) << options << "\n" << r.out;
        EXPECT_EQ(r.out.find("modelVoxelSize"), std::string::npos) << r.out;
    }
}

// Options only a mesh has are said to be ignored for a .vox, which converts as it would without them.
TEST_F(ModelTool, MeshOnlyOptionsAreSaidToBeIgnoredForVoxFiles) {
    const ToolRun r =
        Tool("convert " + Path("in.vox") + " -o " + Path("x.model") + " --up z --voxel-size 0.5", true);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("--up is for mesh files and ignored"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--voxel-size is for mesh files and ignored"), std::string::npos) << r.out;
}

// --size resamples a .vox to at most N voxels across (by whole factors): 3 x 3 x 2 at 2 across
// merges 2 x 2 x 2 blocks into a 2 x 2 x 1 model.
TEST_F(ModelTool, SizeResamplesVoxFiles) {
    const std::string convert = "convert " + Path("in.vox") + " -o " + Path("x.model");
    EXPECT_NE(Tool(convert).out.find(": 18 cubes"), std::string::npos);
    const ToolRun r = Tool(convert + " --size 2");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(": 4 cubes"), std::string::npos) << r.out;
}

// A box one unit across: a cube edge that would give more than 1024 cubes across names both
// options and the values that would fit.
TEST_F(ModelTool, TooFineACubeEdgeSaysWhatFits) {
    std::ofstream(Path("box.obj")) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                      "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                      "f 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 4 8 7 3\nf 1 2 6 5\n";
    const ToolRun r =
        Tool("convert " + Path("box.obj") + " -o " + Path("x.model") + " --voxel-size 0.0005", true);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--voxel-size 0.0005 gives 2000 cubes across"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("use --size 1024 or less, or --voxel-size 0.00098 or more"), std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(Path("x.model")));
}

// A missing output folder is made, and the tool says so.
TEST_F(ModelTool, MissingOutputFoldersAreMadeAndSaid) {
    for (const std::string& command : {"convert " + Path("in.vox") + " -o " + Path("new/deep/x.model"),
                                       "export " + Path("new/deep/x.model") + " -o " + Path("other/x.vox")}) {
        const ToolRun r = Tool(command, true);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("made the folder"), std::string::npos) << r.out;
    }
    EXPECT_TRUE(fs::exists(Path("other/x.vox")));
}

}  // namespace
}  // namespace Kelvane
