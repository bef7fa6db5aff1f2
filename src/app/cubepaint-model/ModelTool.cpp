/*
 * Parses the command line, runs one of four commands and turns the outcome into an exit code. Run
 * strips the command's name and hands the rest on; the command then answers a help request, parses
 * and checks its arguments, and only after that reads a model. Failures are explained on standard
 * error and results go to standard output; the broken invariants `check` finds are its result,
 * while `convert` reports them as errors. The helpers above Run print their own messages, so a
 * command that gets nothing back from them just returns a code.
 */
#include "ModelTool.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

#include "ConvertOptions.h"
#include "EngineProgram.h"
#include "OutputFile.h"
#include "ProgressBar.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/ModelInfo.h"
#include "voxelizer/ResourcePath.h"
#include "voxelizer/VoxExporter.h"
#include "voxelizer/VoxWriter.h"

namespace Kelvane {

namespace {

// Goes to standard output when asked for and to standard error after an unknown command. The codes
// named here have to agree with kOk to kIoError in ModelTool.h.
constexpr const char* kUsageText =
    "usage: cubepaint-model COMMAND [options]\n"
    "  convert INPUT -o OUTPUT   turn a mesh (OBJ, glTF, FBX, ...) or a .vox file into a model asset\n"
    "  info ASSET [--json]       describe a model asset\n"
    "  check ASSET               verify the invariants the game relies on\n"
    "  export ASSET -o OUT.vox   write a model's cubes as a MagicaVoxel file\n"
    "COMMAND --help describes each command. Exit codes: 0 success, 1 invalid model,\n"
    "2 bad usage, 3 unreadable input or unwritable output.\n";

// An option described here must also stand in one of the two lists Convert gives to Parse: those
// taking a value in the first, the bare switches in the second.
constexpr const char* kConvertHelp =
    "usage: cubepaint-model convert INPUT -o OUTPUT [options]\n"
    "  -o, --output PATH        the model asset to write\n"
    "  --name NAME              model root name (default NewModel)\n"
    "  --size N                 N cubes across the model's largest side, 1 to 1024 (a .vox is\n"
    "                           resampled to at most N voxels across, never enlarged)\n"
    "  --voxel-size F           cube edge in the mesh's own units (default 0.1 without --size)\n"
    "  --up y|z                 the axis pointing up in a mesh file (default y; many OBJ and PLY\n"
    "                           exports are z-up; .vox files are always read z-up)\n"
    "  --normal-mesh            the mesh is not voxel-shaped: skip the inside test\n"
    "  --grid                   sample a mesh onto the voxel grid: every cell its surface passes\n"
    "                           through, once (a closed shell), instead of a cube at each ray hit\n"
    "  --number-materials N     colour numbers available (default 32); colours beyond are merged\n"
    "  --max-colors N           merge the closest colours until at most N remain\n"
    "  --lod-materials N        far-view materials (default 1)\n"
    "  --max-size N             resample .vox models to at most N voxels across\n"
    "  --threads N              ray casting threads (default: all cores)\n"
    "  --resources DIR          OUTPUT is a resource path inside DIR\n"
    "  --timings                print the seconds each phase took, on standard error\n"
    "  --on-engine              build the model on the engine's clock, as the game's converter\n"
    "                           component does (the same asset, far slower and larger)\n";

constexpr const char* kInfoHelp =
    "usage: cubepaint-model info ASSET [--json] [--resources DIR]\n"
    "  --json                   the whole structure as one JSON object\n"
    "  --resources DIR          ASSET is a resource path inside DIR\n";

constexpr const char* kCheckHelp =
    "usage: cubepaint-model check ASSET [--resources DIR]\n"
    "  Exit code 0 when the asset is sound, 1 with one line per broken invariant.\n";

constexpr const char* kExportHelp = "usage: cubepaint-model export ASSET -o OUT.vox [--resources DIR]\n";

// Returns the exit code after printing, so a command can end with `return Usage(...)`.
int Usage(const std::string& message, const char* help) {
    std::cerr << "cubepaint-model: " << message << "\n" << help;
    return ModelTool::kUsage;
}

// The asset path: as given, or as a resource path inside --resources.
std::optional<std::string> AssetPath(const Parsed& p, const std::string& given) {
    auto folder = p.values.find("--resources");
    if (folder == p.values.end()) {
        return given;
    }
    // The reason for a refused resource path is printed here; the caller sees an empty result and
    // has just the exit code left to choose.
    std::string error;
    auto path = ResourcePath::Resolve(folder->second, given, error);
    if (!path) {
        std::cerr << "cubepaint-model: " << error << "\n";
    }
    return path;
}

// Reads the asset named by the first positional argument, so the caller must have checked that
// there is one: front() on an empty vector is undefined. exitCode is written on failure alone, 2
// for a bad resource path and 3 for an asset that cannot be read, so callers start it at kOk.
std::optional<ModelAsset> LoadAsset(const Parsed& p, int& exitCode) {
    auto path = AssetPath(p, p.positional.front());
    if (!path) {
        exitCode = ModelTool::kUsage;
        return std::nullopt;
    }
    std::string error;
    auto model = ModelAssetReader::Load(*path, error);
    if (!model) {
        std::cerr << "cubepaint-model: " << error << "\n";
        exitCode = ModelTool::kIoError;
    }
    return model;
}

// One line per phase: "NAME: SECONDS s (SHARE %)", then the total.
void PrintTimings(const PhaseTimes& phases) {
    const double total = phases.Total();
    for (const auto& [name, seconds] : phases.Phases()) {
        // A phase of 0.5 s in a total of 2 s is shown as 25 %. A total of zero gives a share of 0
        // instead of a division by zero.
        std::cerr << engine::Format("{0}: {1} s ({2} %)\n", name, seconds,
                                    total > 0 ? 100.0 * seconds / total : 0.0);
    }
    std::cerr << engine::Format("total: {0} s\n", total);
}

// The process ends as soon as a command returns. Freeing a large model one cube list at a
// time took longer than the system takes to drop the whole heap at exit, so the model is
// handed here and never freed; the pointer keeps it reachable, so leak checkers stay quiet.
void KeepToExit(ModelAsset&& model) {
    // Holds one model at most: a second call would free the first before taking the new one.
    static ModelAsset* kept = nullptr;
    delete kept;
    kept = new ModelAsset(std::move(model));
}

}  // namespace

int ModelTool::Run(const std::vector<std::string>& args, const EngineBuild& engineBuild) {
    // No arguments and a help request print the same text, but the first is bad usage (2) and the
    // second a success (0).
    if (args.empty() || args.front() == "--help" || args.front() == "-h") {
        std::cout << kUsageText;
        return args.empty() ? kUsage : kOk;
    }
    // With standard error going to a pipe or a file, log messages below Warning are left out. This
    // has to be set before a command starts to log.
    if (!ProgressBar::OnTerminal()) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& command = args.front();
    if (command == "convert") {
        return Convert(rest, engineBuild);
    }
    if (command == "info") {
        return Info(rest);
    }
    if (command == "check") {
        return Check(rest);
    }
    if (command == "export") {
        return Export(rest);
    }
    std::cerr << "cubepaint-model: unknown command '" << command << "'\n" << kUsageText;
    return kUsage;
}

// Everything that can be refused cheaply is refused before the conversion starts: options,
// resource path, and an output that is a folder. A missing output folder is made only once there
// is a model to write, so a failed conversion leaves no new folder behind.
int ModelTool::Convert(const std::vector<std::string>& args, const EngineBuild& engineBuild) {
    if (WantsHelp(args)) {
        std::cout << kConvertHelp;
        return kOk;
    }
    const Parsed p = Parse(args,
                           {"--output", "--name", "--size", "--voxel-size", "--up", "--number-materials",
                            "--max-colors", "--lod-materials", "--max-size", "--threads", "--resources"},
                           {"--normal-mesh", "--grid", "--timings", "--on-engine"});
    if (!p.error.empty()) {
        return Usage(p.error, kConvertHelp);
    }
    if (p.positional.size() != 1 || !p.values.count("--output")) {
        return Usage("convert needs one INPUT and -o OUTPUT", kConvertHelp);
    }
    ConvertSettings s;
    if (p.flags.count("--on-engine") > 0) {
        if (!engineBuild) {
            // Run took the command's name off, so it is put back in front for the other program;
            // args still holds --on-engine and the rest as typed.
            std::vector<std::string> command{"convert"};
            command.insert(command.end(), args.begin(), args.end());
            return EngineProgram::Exec(command);
        }
        s.onEngine = engineBuild;
    }
    s.sampler.isNormalMesh = p.flags.count("--normal-mesh") > 0;
    s.onGrid = p.flags.count("--grid") > 0;
    if (auto name = p.values.find("--name"); name != p.values.end()) {
        s.build.modelName = name->second;
    }
    std::string optionError;
    if (!ConvertOptions::Read(p, s, optionError)) {
        return Usage(optionError, kConvertHelp);
    }
    ConvertOptions::WarnOfMeshOnlyOptions(p);
    // at() cannot throw here, since a missing --output was turned away above.
    auto output = AssetPath(p, p.values.at("--output"));
    if (!output) {
        return kUsage;
    }
    // Tested now so that a long conversion is not wasted; Prepare tests it again afterwards, as
    // the path may have become a folder in the meantime.
    if (OutputFile::IsFolder(*output)) {
        return kIoError;
    }
    ConvertReport report;
    std::string error;
    std::optional<ModelAsset> model;
    {
        // The block ends the bar before anything else is printed: its destructor finishes the
        // drawn line, so that an error or the report starts on a line of its own. The callback
        // refers to `bar` and stays in `s` afterwards, so it must not be called once the block is
        // left.
        ProgressBar bar;
        s.progress = [&bar](std::string_view step, std::size_t done, std::size_t total) {
            bar.Show(step, done, total);
        };
        model = Converter::Convert(p.positional.front(), s, error, &report);
    }
    if (!model) {
        std::cerr << "cubepaint-model: " << error << "\n";
        return report.badSettings ? kUsage : kIoError;
    }
    PhaseTimes& phases = report.phases;
    phases.Restart();
    // The conversion has just dropped every cube the reachability test finds.
    const std::vector<std::string> problems = ModelChecker::Check(*model, false);
    phases.Lap("checking");
    // Problems do not stop the asset from being written; they are listed here and make the exit
    // code 1 at the end.
    for (const std::string& problem : problems) {
        std::cerr << "cubepaint-model: " << problem << "\n";
    }
    if (!OutputFile::Prepare(*output)) {
        return kIoError;
    }
    if (!ModelAssetWriter::Save(*model, *output)) {
        std::cerr << "cubepaint-model: cannot write '" << *output << "'\n";
        return kIoError;
    }
    phases.Lap("writing");
    if (p.flags.count("--timings")) {
        PrintTimings(phases);
    }
    // With 40 colours sampled and 32 groups in the model the note is added; with 32 of each it
    // stays empty.
    const std::string merged =
        report.build.sampledColors > model->groups.size() ? ", closest colours merged to fit" : "";
    std::cout << engine::Format(
        "wrote {0}: {1} cubes, {2} colour groups ({3} colours sampled{4}), {5} blocks, {6} bottom cubes, {7} "
        "unreachable cubes dropped\n",
        *output, report.cubes, model->groups.size(), report.build.sampledColors, merged, model->BlockCount(),
        model->coloredBotCubeIndex.size(), report.unreachableDropped);
    // Comes after the report, which still reads counts from the model that is moved away here.
    KeepToExit(std::move(*model));
    return problems.empty() ? kOk : kInvalid;
}

int ModelTool::Info(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        std::cout << kInfoHelp;
        return kOk;
    }
    const Parsed p = Parse(args, {"--resources"}, {"--json"});
    // A parse error takes precedence over the count of assets, as its message is the more exact
    // one.
    if (!p.error.empty() || p.positional.size() != 1) {
        return Usage(p.error.empty() ? "info needs one ASSET" : p.error, kInfoHelp);
    }
    int code = kOk;
    auto model = LoadAsset(p, code);
    if (!model) {
        return code;
    }
    if (p.flags.count("--json")) {
        ModelInfo::WriteJson(*model, std::cout);
        std::cout << "\n";
    } else {
        std::cout << ModelInfo::Summary(*model);
    }
    return kOk;
}

int ModelTool::Check(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        std::cout << kCheckHelp;
        return kOk;
    }
    const Parsed p = Parse(args, {"--resources"}, {});
    if (!p.error.empty() || p.positional.size() != 1) {
        return Usage(p.error.empty() ? "check needs one ASSET" : p.error, kCheckHelp);
    }
    int code = kOk;
    auto model = LoadAsset(p, code);
    if (!model) {
        // For this command an asset that cannot be read is an invalid one, so 3 becomes 1; a bad
        // resource path stays 2.
        return code == kIoError ? kInvalid : code;
    }
    // Convert passes false to leave the reachability test out; an asset from disk gets Check's
    // default instead.
    const std::vector<std::string> problems = ModelChecker::Check(*model);
    for (const std::string& problem : problems) {
        std::cout << problem << "\n";
    }
    if (problems.empty()) {
        std::cout << "ok\n";
    }
    return problems.empty() ? kOk : kInvalid;
}

int ModelTool::Export(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        std::cout << kExportHelp;
        return kOk;
    }
    const Parsed p = Parse(args, {"--output", "--resources"}, {});
    if (!p.error.empty() || p.positional.size() != 1 || !p.values.count("--output")) {
        return Usage(p.error.empty() ? "export needs one ASSET and -o OUT.vox" : p.error, kExportHelp);
    }
    int code = kOk;
    auto model = LoadAsset(p, code);
    if (!model) {
        return code;
    }
    std::string error;
    std::size_t merged = 0;
    // Both steps report through the same `error`. When Export gives no scene, Write is skipped, so
    // the message printed below is still Export's.
    auto scene = VoxExporter::Export(*model, error, &merged);
    auto bytes = scene ? VoxWriter::Write(*scene, error) : std::nullopt;
    if (!bytes) {
        std::cerr << "cubepaint-model: " << error << "\n";
        return kInvalid;
    }
    // --resources applies to ASSET alone; the .vox path is used as given.
    const std::string& out = p.values.at("--output");
    if (!OutputFile::Prepare(out)) {
        return kIoError;
    }
    if (!engine::FileSystem::WriteAtomic(out, bytes->data(), bytes->size())) {
        std::cerr << "cubepaint-model: cannot write '" << out << "'\n";
        return kIoError;
    }
    std::cout << engine::Format("wrote {0}: {1} voxels", out, scene->voxels.size());
    if (merged > 0) {
        std::cout << engine::Format(" ({0} cubes shared a grid cell with another and were merged into it)",
                                    merged);
    }
    std::cout << "\n";
    return kOk;
}

}  // namespace Kelvane
