// Sharing's costs, on the machine's GL driver.
//
//   BM_RebuildFrame/recording      a whole engine frame (Runtime::Step with the interface and
//   BM_RebuildFrame/not_recording  the renderer attached, then glFinish) of the painting
//                                  benchmarks' 20,000-cube model at 540 x 960 while its
//                                  completion rebuild replays one cube a frame, with the
//                                  screenshot sharer recording the clip (320 x 569 at 15 fps
//                                  of a 30 fps clock) and with sharing disabled. The CPU
//                                  times differ by what recording adds to a frame (target:
//                                  under 1 ms).
//   BM_GifExport                   encoding a 3 s, 15 fps, 320 x 480 clip into a GIF file's
//                                  bytes on one core: 45 frames of a rendered-like picture
//                                  (flat areas, shading, edges) that moves from frame to
//                                  frame (target: under 1.5 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/media/GifWriter.h"
#include "painting/RenderedBenchWorld.h"
#include "sharing/ScreenshotSharer.h"

namespace {

using namespace paintbench;

struct World {
    RenderedWorld& rendered = RenderedWorld::Get();
    Kelvane::ScreenshotSharer* sharer = nullptr;

    World() {
        if (rendered.bench) {
            sharer = rendered.bench->runtime.ActiveScene()
                         .CreateNode("ScreenshotSharer")
                         ->AddComponent<Kelvane::ScreenshotSharer>();
        }
    }
};

World& TheWorld() {
    static auto* world = new World();
    return *world;
}

void Frame(World& world) {
    world.rendered.Frame();
}

// Paints the top group and starts the rebuild; returns once the replay runs.
void StartRebuild(World& world) {
    PaintingBench& bench = *world.rendered.bench;
    bench.mouse->held = true;
    bench.OpenFresh();
    for (int i = 0; i < kPaintable; ++i) {
        bench.mouse->position = bench.targets[static_cast<std::size_t>(i)];
        Frame(world);
    }
    bench.mouse->held = false;
    bench.player->StartReBuildModel();
    bench.runtime.RunUntil([&] { return bench.player->hasRebuild; }, 200);
}

void RebuildFrames(benchmark::State& state, bool recording) {
    World& world = TheWorld();
    if (!world.rendered.bench) {
        state.SkipWithError("no GL context");
        return;
    }
    world.sharer->disableSharing = !recording;
    StartRebuild(world);
    for (auto _ : state) {
        Frame(world);
    }
    if (engine::ClipRecorder* recorder = world.sharer->recorder.Get(); recorder != nullptr && recording) {
        state.counters["frames_held"] = static_cast<double>(recorder->FrameCount());
        recorder->Stop();  // the next run's painting is not recorded
    }
    world.rendered.bench->player->FinishRebuild(false);
}

void BM_RebuildFrameRecording(benchmark::State& state) {
    RebuildFrames(state, true);
}

void BM_RebuildFrameNotRecording(benchmark::State& state) {
    RebuildFrames(state, false);
}

// A picture like a rendered frame: a light background with a soft gradient, a shaded
// blob of three colours with hard edges, moved a little each frame.
engine::AnimatedClipPtr RenderedLikeClip(int frames, int width, int height) {
    std::vector<engine::TexturePtr> pictures;
    for (int f = 0; f < frames; ++f) {
        auto picture = std::make_shared<engine::Texture>(width, height, engine::TextureFormat::RGBA8);
        std::uint8_t* p = picture->Pixels().data();
        const float cx = static_cast<float>(width) * (0.4f + 0.2f * std::sin(static_cast<float>(f) * 0.2f));
        const float cy = static_cast<float>(height) * 0.5f;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, p += 4) {
                const float dx = static_cast<float>(x) - cx;
                const float dy = static_cast<float>(y) - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d < static_cast<float>(width) * 0.3f) {
                    const float shade = 0.6f + 0.4f * (dy / static_cast<float>(height) + 0.5f);
                    const int band = (x / 12 + y / 12) % 3;
                    const float base[3][3] = {{0.8f, 0.1f, 0.2f}, {0.9f, 0.7f, 0.2f}, {0.2f, 0.5f, 0.8f}};
                    for (int c = 0; c < 3; ++c) {
                        p[c] = static_cast<std::uint8_t>(std::min(255.0f, base[band][c] * shade * 255.0f));
                    }
                } else {
                    p[0] = static_cast<std::uint8_t>(230 + y * 10 / height);
                    p[1] = static_cast<std::uint8_t>(235 + y * 10 / height);
                    p[2] = 245;
                }
                p[3] = 255;
            }
        }
        pictures.push_back(std::move(picture));
    }
    return std::make_shared<engine::AnimatedClip>(width, height, 15, std::move(pictures));
}

void BM_GifExport(benchmark::State& state) {
    const engine::AnimatedClipPtr clip = RenderedLikeClip(45, 320, 480);
    const int colours = engine::GifWriter::ColoursForQuality(80);
    std::size_t bytes = 0;
    for (auto _ : state) {
        engine::GifWriter writer(clip->Width(), clip->Height(), 0);
        std::string error;
        for (std::size_t i = 0; i < clip->FrameCount(); ++i) {
            writer.AddFrame(*clip->Frames()[i], engine::GifWriter::DelayOfFrame(static_cast<int>(i), 15),
                            colours, error);
        }
        writer.Finish(error);
        bytes = writer.Bytes().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_RebuildFrameRecording)
    ->Name("BM_RebuildFrame/recording")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400)
    ->Repetitions(3);
BENCHMARK(BM_RebuildFrameNotRecording)
    ->Name("BM_RebuildFrame/not_recording")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400)
    ->Repetitions(3);
BENCHMARK(BM_GifExport)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
