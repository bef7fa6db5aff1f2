// cubepaint-modelgen: builds the bundled voxel models from their text descriptions.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "modelgen/ModelSource.h"
#include "modelgen/ObjWriter.h"
#include "modelgen/PackList.h"
#include "modelgen/Preview.h"
#include "modelgen/SmoothMesh.h"
#include "modelgen/Surface.h"
#include "modelgen/VoxExport.h"

namespace fs = std::filesystem;
using namespace modelgen;

namespace {

constexpr const char* kUsage =
    "usage: cubepaint-modelgen COMMAND ...\n"
    "  build MODEL.txt -o OUT.vox|OUT.obj [--voxel-size S]\n"
    "      writes the model's visible voxels as MagicaVoxel, or as OBJ+MTL+PNG\n"
    "      (OBJ cube edge S, default 0.1)\n"
    "  info MODEL.txt       grid size, visible cubes, colours\n"
    "  preview MODEL.txt -o OUT.png [--scale N]\n"
    "      front, front-right 3/4 and back-left 3/4 views, N pixels per voxel (default 8)\n"
    "  packs PACKS.txt -o OUT.json [--models DIR]\n"
    "      checks the pack list (and that DIR/NAME.txt exists) and writes it as JSON\n"
    "  mesh sphere|box|mug -o OUT.obj\n"
    "      a smooth mesh (not made of voxels) as OBJ+MTL, for trying the converter on\n";

// What the command line asked for. `input` is a file path except for the mesh command, where it
// names a shape. Options are parsed for every command but used by one each: `voxelSize` by build
// for .obj, `scale` by preview, `models` by packs.
struct Args {
    std::string command, input, output, models;
    double voxelSize = 0.1;
    int scale = 8;
};

// Ends the run with the usage text and exit status 2, or 0 when the message is empty, which is how
// -h asks for plain help. It derives from std::runtime_error, so main must catch it before
// std::exception.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

Args ParseArgs(int argc, char** argv) {
    Args a;
    std::vector<std::string> rest(argv + 1, argv + argc);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& s = rest[i];
        // Steps `i` on to the option's value, and the loop's own ++i then passes it: with `-o` at
        // 2 this returns rest[3] and the next pass looks at 4. `s` still refers to the option, so
        // the error can name it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= rest.size()) {
                throw UsageError(s + " needs a value");
            }
            return rest[++i];
        };
        if (s == "-h" || s == "--help") {
            throw UsageError("");
        } else if (s == "-o") {
            a.output = value();
        } else if (s == "--voxel-size") {
            a.voxelSize = std::stod(value());
        } else if (s == "--scale") {
            a.scale = std::stoi(value());
        } else if (s == "--models") {
            a.models = value();
        } else if (a.command.empty()) {
            a.command = s;
        } else if (a.input.empty()) {
            a.input = s;
        } else {
            throw UsageError("unexpected argument " + s);
        }
    }
    if (a.command.empty() || a.input.empty()) {
        throw UsageError("missing command or input");
    }
    if (a.command != "info" && a.output.empty()) {
        throw UsageError(a.command + " needs -o");
    }
    // Negating the test also refuses NaN, which std::stod accepts and which `voxelSize <= 0` would
    // let through.
    if (!(a.voxelSize > 0) || a.scale < 1 || a.scale > 64) {
        throw UsageError("--voxel-size must be positive and --scale within 1..64");
    }
    return a;
}

// Puts the path and line in front of the parser's message, as in `cat.txt:12: ...`, because main
// prints only what().
VoxelGrid Load(const std::string& path) {
    try {
        return ModelSource::ParseFile(path);
    } catch (const ParseError& e) {
        throw std::runtime_error(path + ":" + std::to_string(e.Line()) + ": " + e.Message());
    }
}

int Build(const Args& a) {
    VoxelGrid shell = Surface(Load(a.input)).Shell();
    fs::path out = a.output;
    // A bare name such as `out.vox` has an empty parent path, so there is no directory to make.
    if (out.has_parent_path()) {
        fs::create_directories(out.parent_path());
    }
    if (out.extension() == ".vox") {
        VoxExport::Write(shell, out);
    } else if (out.extension() == ".obj") {
        ObjWriter::Write(shell, out, a.voxelSize);
    } else {
        throw UsageError("output must end in .vox or .obj");
    }
    return 0;
}

int Info(const Args& a) {
    VoxelGrid grid = Load(a.input);
    Surface surface(grid);
    std::cout << a.input << ": grid " << grid.SizeX() << "x" << grid.SizeY() << "x" << grid.SizeZ() << ", "
              << surface.VisibleVoxels().size() << " visible cubes (" << grid.FilledCount() << " filled), "
              << surface.VisibleColorCount() << " colours\n";
    // Cells hold the palette index plus one, so three colours need four counters and palette[i] is
    // counted at i + 1.
    std::vector<int> perColor(grid.palette.size() + 1, 0);
    // Only visible cubes are counted, so a colour used just inside the model is listed with 0.
    for (const Voxel& v : surface.VisibleVoxels()) {
        ++perColor[grid.At(v.x, v.y, v.z)];
    }
    for (std::size_t i = 0; i < grid.palette.size(); ++i) {
        std::cout << "  " << grid.palette[i].name << ": " << perColor[i + 1] << "\n";
    }
    return 0;
}

int PreviewCommand(const Args& a) {
    VoxelGrid grid = Load(a.input);
    if (fs::path(a.output).has_parent_path()) {
        fs::create_directories(fs::path(a.output).parent_path());
    }
    // The third view's first angle is the second's plus half a turn (35 + 180 = 215), which shows
    // the model from the opposite side.
    Preview::RenderViews(grid, {{0, 12}, {35, 30}, {215, 30}}, a.scale).WritePng(a.output);
    return 0;
}

int Packs(const Args& a) {
    std::ifstream in(a.input);
    if (!in) {
        throw std::runtime_error("cannot read " + a.input);
    }
    std::ostringstream text;
    text << in.rdbuf();
    PackList list;
    try {
        list = PackList::Parse(text.str());
    } catch (const ParseError& e) {
        throw std::runtime_error(a.input + ":" + std::to_string(e.Line()) + ": " + e.Message());
    }
    // Runs before the output is opened, so a missing description leaves an earlier JSON file
    // untouched. The descriptions are only looked for, not parsed.
    if (!a.models.empty()) {
        for (const auto& pack : list.packs) {
            for (const auto& model : pack.models) {
                if (!fs::exists(fs::path(a.models) / (model.name + ".txt"))) {
                    throw std::runtime_error(a.input + ": no description for model '" + model.name + "'");
                }
            }
        }
    }
    if (fs::path(a.output).has_parent_path()) {
        fs::create_directories(fs::path(a.output).parent_path());
    }
    std::ofstream out(a.output);
    out << list.ToJson();
    // Flushing here brings a write error out while it can still be reported; the destructor would
    // drop it. A failed open ends here too, because the stream stays in its failed state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + a.output);
    }
    return 0;
}

int MeshCommand(const Args& a) {
    if (fs::path(a.output).has_parent_path()) {
        fs::create_directories(fs::path(a.output).parent_path());
    }
    SmoothMesh mesh;
    try {
        mesh = SmoothMesh::Named(a.input);
    } catch (const std::invalid_argument& e) {
        // Becomes a usage error so that a bad shape name exits with 2 and the usage text rather
        // than with 1.
        throw UsageError(e.what());
    }
    mesh.WriteObj(a.output);
    return 0;
}

}  // namespace

// Exit status: 0 for success or help, 1 when the work fails, 2 for a wrong command line.
int main(int argc, char** argv) {
    try {
        Args a = ParseArgs(argc, argv);
        if (a.command == "build") {
            return Build(a);
        }
        if (a.command == "info") {
            return Info(a);
        }
        if (a.command == "preview") {
            return PreviewCommand(a);
        }
        if (a.command == "packs") {
            return Packs(a);
        }
        if (a.command == "mesh") {
            return MeshCommand(a);
        }
        throw UsageError("unknown command " + a.command);
    } catch (const UsageError& e) {
        if (e.what()[0] != '\0') {
            std::cerr << "cubepaint-modelgen: " << e.what() << "\n";
        }
        std::cerr << kUsage;
        return e.what()[0] == '\0' ? 0 : 2;
    } catch (const std::exception& e) {
        std::cerr << "cubepaint-modelgen: " << e.what() << "\n";
        return 1;
    }
}
