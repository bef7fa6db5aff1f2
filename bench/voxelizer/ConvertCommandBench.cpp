// What a user runs: the `cubepaint-model convert` executable, end to end from the source file
// to the written asset, pinned to one core with one ray-casting thread. Sources: the
// 100,000-triangle textured sphere at 128, 256 and 512 cubes across (and at 512 on the voxel
// grid, --grid), and a 256^3 MagicaVoxel city of towers with about 750,000 exterior voxels.
// Each iteration is one process; the counters give its peak memory, its cubes, the cost per
// cube and the share of each phase the tool reports with --timings.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "voxelizer/SphereMesh.h"
#include "voxelizer/VoxWriter.h"

using namespace Kelvane;
namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / "cubepaint-bench-convert";
    fs::create_directories(dir);
    return dir;
}

// Towers 4 x 4 voxels wide, 12 apart, 64 to 192 high, on a 256 x 256 base: only the 2 x 2
// core of each tower is enclosed, so about 750,000 voxels touch outside air.
fs::path TowerCity() {
    const fs::path path = Folder() / "city256.vox";
    if (fs::exists(path)) {
        return path;
    }
    VoxScene scene;
    scene.palette = VoxScene::DefaultPalette();
    for (int tx = 0; tx * 12 + 4 <= 256; ++tx) {
        for (int ty = 0; ty * 12 + 4 <= 256; ++ty) {
            const int height = 64 + (tx * 37 + ty * 91) % 129;
            for (int x = tx * 12; x < tx * 12 + 4; ++x) {
                for (int y = ty * 12; y < ty * 12 + 4; ++y) {
                    for (int z = 0; z < height; ++z) {
                        scene.voxels.push_back(
                            {x, y, z, static_cast<std::uint8_t>(1 + 24 * ((z / 32 + tx) % 8))});
                    }
                }
            }
        }
    }
    std::string error;
    auto bytes = VoxWriter::Write(scene, error);
    engine::FileSystem::WriteAtomic(path.string(), bytes->data(), bytes->size());
    return path;
}

struct Run {
    double wallSeconds = 0;
    double peakMegabytes = 0;
    std::size_t cubes = 0;
    std::map<std::string, double> phases;  // seconds
    std::string failure;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One process: forked, pinned to the core it started on, the tool exec'd with --timings.
// The cube count of the tool's summary line ("...: N cubes ..."); 0 when it has none.
std::size_t CubeCount(const std::string& printed) {
    for (std::size_t at = printed.find(" cubes"); at != std::string::npos;
         at = printed.find(" cubes", at + 1)) {
        std::size_t digits = at;
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(printed[digits - 1]))) {
            --digits;
        }
        if (digits < at && digits >= 2 && printed.compare(digits - 2, 2, ": ") == 0) {
            return std::stoul(printed.substr(digits, at - digits));
        }
    }
    return 0;
}

// A "--timings" line, "<phase>: <seconds> s (<share>)", as its phase and seconds.
std::optional<std::pair<std::string, double>> PhaseTiming(const std::string& line) {
    const std::size_t unit = line.find(" s (");
    const std::size_t colon = unit == std::string::npos ? unit : line.rfind(": ", unit);
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    try {
        return std::pair{line.substr(0, colon), std::stod(line.substr(colon + 2, unit - colon - 2))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Run Convert(const std::vector<std::string>& arguments) {
    const fs::path out = Folder() / "out.txt";
    const fs::path err = Folder() / "err.txt";
    std::vector<std::string> args{CUBEPAINT_MODEL_TOOL, "convert"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    for (const char* more : {"-o", "out.model", "--threads", "1", "--timings"}) {
        args.emplace_back(more);
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int cpu = sched_getcpu();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        if (chdir(Folder().c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout) ||
            !std::freopen(err.c_str(), "w", stderr)) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const std::string printed = ReadAll(out);
    const std::string timings = ReadAll(err);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failure = "convert failed: " + timings;
        return run;
    }
    run.cubes = CubeCount(printed);
    std::istringstream lines(timings);
    for (std::string line; std::getline(lines, line);) {
        if (auto phase = PhaseTiming(line)) {
            run.phases[phase->first] += phase->second;
        }
    }
    return run;
}

void ConvertCommand(benchmark::State& state, const std::vector<std::string>& arguments) {
    Run sum;
    for (auto _ : state) {
        Run run = Convert(arguments);
        if (!run.failure.empty()) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        sum.wallSeconds += run.wallSeconds;
        sum.peakMegabytes = std::max(sum.peakMegabytes, run.peakMegabytes);
        sum.cubes = run.cubes;
        for (const auto& [name, seconds] : run.phases) {
            sum.phases[name] += seconds;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["peak_MB"] = sum.peakMegabytes;
    state.counters["cubes"] = static_cast<double>(sum.cubes);
    state.counters["us_per_cube"] = sum.wallSeconds / n / static_cast<double>(sum.cubes) * 1e6;
    double phased = 0;
    for (const auto& [name, seconds] : sum.phases) {
        phased += seconds;
    }
    for (const auto& [name, seconds] : sum.phases) {
        state.counters["% " + name] = 100.0 * seconds / phased;
    }
}

std::vector<std::string> SphereAcross(int across) {
    // Radius 1: the sphere's diameter is 2 in its own units.
    return {SphereMesh(Folder()).string(), "--voxel-size", std::to_string(2.0 / across)};
}

void BM_ConvertSphere128(benchmark::State& state) {
    ConvertCommand(state, SphereAcross(128));
}
void BM_ConvertSphere256(benchmark::State& state) {
    ConvertCommand(state, SphereAcross(256));
}
void BM_ConvertSphere512(benchmark::State& state) {
    ConvertCommand(state, SphereAcross(512));
}
void BM_ConvertSphereGrid512(benchmark::State& state) {
    std::vector<std::string> arguments = SphereAcross(512);
    arguments.emplace_back("--grid");
    ConvertCommand(state, arguments);
}
void BM_ConvertVoxCity256(benchmark::State& state) {
    ConvertCommand(state, {TowerCity().string()});
}

}  // namespace

BENCHMARK(BM_ConvertSphere128)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConvertSphere256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertSphere512)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertSphereGrid512)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertVoxCity256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
