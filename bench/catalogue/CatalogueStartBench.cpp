// Start-up until the catalogue is shown: building the game scene from a configuration of 30
// models in three packs, then stepping frames until the all-models list has bound the cells
// in view. Ten models have a progress thumbnail on disk (400 x 400 RGB PNG, as the capture
// writes them); they are the first ten, all in view, so each is decoded on the way (the
// worst case). With shipped_pictures:1 every model also has its shipped 400 x 400 screenShot
// picture, which the scene build loads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/render/Png.h"
#include "engine/ui/ScrollList.h"
#include "game/GameConfig.h"
#include "game/GameSceneBuilder.h"
#include "painting/PlayerController.h"

namespace {

// Pictures and configuration share one flat model numbering, pack times ten plus place in pack;
// the ten thumbnails therefore cover exactly the first pack.
constexpr int kPacks = 3;
constexpr int kModelsPerPack = 10;
constexpr int kThumbnails = 10;
constexpr int kSide = 400;

// Draws a disc of radius 120 on a pale ground. The seed shifts only the disc's red, from 0.2 at
// seed 0 to 0.78 at seed 29; it would pass 1.0 above seed 40.
void WritePicture(const std::string& path, int seed) {
    engine::Texture picture(kSide, kSide, engine::TextureFormat::RGB8);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool inside =
                (x - kSide / 2) * (x - kSide / 2) + (y - kSide / 2) * (y - kSide / 2) < 120 * 120;
            picture.SetPixel(x, y,
                             inside ? engine::Color(0.2f + 0.02f * static_cast<float>(seed), 0.5f, 0.7f, 1.0f)
                                    : engine::Color(0.93f, 0.94f, 0.96f, 1.0f));
        }
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    engine::SavePng(picture, path);
}

// Holds the folders on disk for one benchmark run. It must outlive every runtime that reads from
// them, since its destructor deletes the whole tree.
struct Install {
    std::string root = std::filesystem::temp_directory_path().string() + "/cubepaint_bench_catalogue";
    std::string data = root + "/data";
    std::string app = root + "/app";
    // Read before the benchmark redirects the application path, so the destructor can put it back
    // and the next run again finds the shipped sounds.
    std::string shippedApp = engine::FileSystem::ApplicationDataPath();

    Install() {
        // A tree left by an aborted run would make the symlink creation below throw, because the
        // link would already exist.
        std::filesystem::remove_all(root);
        engine::FileSystem::SetPersistentDataPath(data);
        for (int m = 0; m < kThumbnails; ++m) {
            WritePicture(Kelvane::ThumbnailReadPath(m / kModelsPerPack, m % kModelsPerPack), m);
        }
        std::filesystem::create_directories(app);
        if (std::filesystem::exists(shippedApp + "/sounds")) {
            std::filesystem::create_directory_symlink(shippedApp + "/sounds", app + "/sounds");
        }
        // Written for both arguments, though only the configuration with shipped pictures names
        // them, so the folder's contents are the same in both runs.
        for (int m = 0; m < kPacks * kModelsPerPack; ++m) {
            WritePicture(app + "/shot" + std::to_string(m) + ".png", m);
        }
    }
    ~Install() {
        engine::FileSystem::SetApplicationDataPath(shippedApp);
        // Removes the sounds link itself and does not follow it, so the shipped sounds stay.
        std::filesystem::remove_all(root);
    }

    static std::shared_ptr<const Kelvane::GameConfig> Config(bool shippedPictures) {
        std::string packs;
        for (int p = 0; p < kPacks; ++p) {
            std::string models;
            for (int m = 0; m < kModelsPerPack; ++m) {
                // Matches the number in the picture's file name: pack 2, place 3 gives 23 and thus
                // shot23.png.
                const int n = p * kModelsPerPack + m;
                // For n = 23 with pictures this appends {"modelName": "model23", "screenShot":
                // "shot23.png", "isFree": false}, with a comma before it unless it is the pack's
                // first.
                models +=
                    std::string(m > 0 ? "," : "") + R"({"modelName": "model)" + std::to_string(n) + "\"" +
                    (shippedPictures ? R"(, "screenShot": "shot)" + std::to_string(n) + R"(.png")" : "") +
                    R"(, "isFree": )" + (m % 2 == 0 ? "true" : "false") + "}";
            }
            packs += std::string(p > 0 ? "," : "") + R"({"packName": "PACK )" + std::to_string(p + 1) +
                     R"(", "resourcesPath": "p/", "charactersInPack": [)" + models + "]}";
        }
        std::string error;
        auto config = Kelvane::GameConfig::Parse(
            R"({"characterManager": {"characterPacks": [)" + packs + "]}}", "bench.json", error);
        if (!config) {
            engine::Log::Error(error);
            // Aborting runs no destructors, so the folder stays behind until the next Install
            // clears it.
            std::abort();
        }
        return std::make_shared<const Kelvane::GameConfig>(std::move(*config));
    }
};

// Polled between frames, so each link may still be null early on; the catalogue counts as shown
// once the list reports at least one visible cell.
bool CatalogueShown() {
    const Kelvane::CharacterSelectManager* screen = Kelvane::CharacterSelectManager::Instance;
    engine::Node* all = screen != nullptr ? screen->allModelScroll.Get() : nullptr;
    const auto* list = all != nullptr ? all->GetComponent<engine::ScrollList>() : nullptr;
    return list != nullptr && !list->VisibleIndices().empty();
}

// The library may call this several times while settling the iteration count; the pictures and
// configuration are made outside the loop, so they are never timed.
void BM_CatalogueStartUp(benchmark::State& state) {
    Install install;
    const bool shippedPictures = state.range(0) != 0;
    engine::FileSystem::SetApplicationDataPath(install.app);
    const auto config = Install::Config(shippedPictures);
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::size_t cells = 0;
    for (auto _ : state) {
        engine::Preferences::Reload();
        auto runtime = std::make_unique<engine::Runtime>(1.0 / 30.0);
        Kelvane::GameSceneBuilder::Register(*runtime, config);
        runtime->LoadSceneNow(Kelvane::GameSceneBuilder::kName);
        if (!runtime->RunUntil(CatalogueShown, 10)) {
            state.SkipWithError("the catalogue was not shown");
            break;
        }
        // The condition has just held, so the screen, its scroll node and the list all exist here.
        cells = Kelvane::CharacterSelectManager::Instance->allModelScroll->GetComponent<engine::ScrollList>()
                    ->VisibleIndices()
                    .size();
        // Tearing down explicitly while paused keeps it out of the figure; left to the end of the
        // scope, it would be timed.
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    // The count from the last completed iteration, not an average.
    state.counters["cells_in_view"] = static_cast<double>(cells);
}

}  // namespace

BENCHMARK(BM_CatalogueStartUp)->ArgName("shipped_pictures")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
