/*
 * Feeds small JSON texts to the configuration parser and compares the resulting values, warnings
 * and errors. Most texts embed one shared valid pack, so that a case turns only on the value it is
 * about. A failed parse shows in three places, an empty optional, the error string and the log,
 * and the table of malformed texts checks them all. The last test loads the shipped file and holds
 * it against the pack list and the rendered pictures, so it needs those to be built first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/ThumbnailCamera.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "game/GameConfig.h"

using namespace Kelvane;

namespace {

// The smallest file the game accepts: one pack of one model.
const std::string kOnePack = R"("characterManager": {"characterPacks": [
    {"packName": "P", "resourcesPath": "models/p/", "charactersInPack": [{"modelName": "m"}]}]})";

// A thumbnail pixel showing the thumbnail camera's clear colour (one step of rounding apart).
bool IsBackground(engine::Color c) {
    // Channels are compared as bytes, each with a tolerance of 1: if the background's red were
    // 200, then 199 to 201 would pass. Alpha is not looked at.
    const engine::Color& b = ThumbnailCamera::kBackground;
    return std::abs(c.R8() - b.R8()) <= 1 && std::abs(c.G8() - b.G8()) <= 1 && std::abs(c.B8() - b.B8()) <= 1;
}

// Parses under a made-up path, which the tests below expect to find at the start of warnings and
// errors. The caller's error string is filled when the result is empty.
std::optional<GameConfig> ParseText(const std::string& text, std::string& error) {
    return GameConfig::Parse(text, "test/game.json", error);
}

}  // namespace

TEST(GameConfig, AbsentValuesKeepTheComponentDefaults) {
    std::string error;
    // The shared pack text is one member of the top-level object, not an object itself, so each
    // text has to supply the outer braces.
    const auto config = ParseText("{" + kOnePack + "}", error);
    // The optional is dereferenced from here on, so the test has to stop if it is empty; the
    // parser's error then explains why.
    ASSERT_TRUE(config) << error;
    // A default-constructed manager supplies the expected value for sizeShowNumberFace, so that
    // check follows a change of the default. The literals below do not and must be edited along
    // with their defaults.
    const GameManager defaults;
    const GameManager& gm = config->gameManager;
    EXPECT_EQ(gm.countCombineMesh, 50);
    EXPECT_EQ(gm.speedRebuildModel, 1000.0f);
    EXPECT_EQ(gm.sizeShowNumberFace, defaults.sizeShowNumberFace);
    EXPECT_EQ(gm.maxZoom, 2.75f);
    EXPECT_EQ(gm.getMoreHintMessage, "Watch ad to get more hint!");
    EXPECT_EQ(gm.numberSelectedColor, engine::Color::Clear());
    EXPECT_EQ(config->characterManager.allTabName, "ALL");
    EXPECT_FALSE(config->characterManager.characterPacks[0].charactersInPack[0].isFree);
    EXPECT_EQ(config->loadingUI.loadingContent, "LOADING");
    EXPECT_EQ(config->maxSimultaneousSounds, 7);
    EXPECT_EQ(config->numberMaterials.count, 32);
    EXPECT_EQ(config->adDisplayer.gamesPerInterstitial, 3);
    EXPECT_EQ(config->adService.service, "house");
    EXPECT_EQ(config->adService.house.rewardedSeconds, 5.0f);
    EXPECT_TRUE(config->tutorial.tutorialOrderList.empty());
    EXPECT_EQ(config->tutorial.paintMessage, "Hold and darg to paint");
    EXPECT_EQ(config->tutorial.TutorialStepSaveKey(), "TUTORIAL_STEP_SAVE_KEY");
    EXPECT_TRUE(config->warnings.empty());
}

TEST(GameConfig, ConfiguredValuesReachThePrototypes) {
    std::string error;
    // Where the test above checks the same field, the value given here differs from the default,
    // so a key that was not read would show up as a mismatch.
    const auto config = ParseText(R"({"gameManager": {"countCombineMesh": 7, "speedRebuildModel": 500,
        "assistBottomPainting": false, "numberSelectedColor": "#A8C6F0", "unlockModelMessage": "Unlock?"},
        "numberMaterials": {"count": 12, "numberColor": [0.1, 0.2, 0.3]},
        "playerController": {"showDebug": true},
        "adDisplayer": {"gamesPerInterstitial": 2, "bannerAdPosition": "Top", "showBannerAd": true},
        "adService": {"service": "none", "rewardedCoolDown": 0},
        "tutorial": {"tutorialOrderList": ["Rotate", "Waiting", "Zoom"], "timeWaiting": 0.5,
                     "paintMessage": "Hold and drag to paint", "tutorialStepSaveKey": "STEP"}, )" +
                                      kOnePack + "}",
                                  error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->gameManager.countCombineMesh, 7);
    EXPECT_EQ(config->gameManager.speedRebuildModel, 500.0f);  // cubes per second until created
    EXPECT_FALSE(config->gameManager.assistBottomPainting);
    // The hex form holds two digits per channel in the order red, green, blue: A8, C6, F0.
    EXPECT_EQ(config->gameManager.numberSelectedColor, engine::Color::FromBytes(0xA8, 0xC6, 0xF0));
    EXPECT_EQ(config->gameManager.unlockModelMessage, "Unlock?");
    EXPECT_EQ(config->numberMaterials.count, 12);
    // The array form gives each channel as a fraction from 0 to 1. Three numbers are enough; alpha
    // then becomes 1.
    EXPECT_EQ(config->numberMaterials.numberColor, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    // The flag is written under playerController in the JSON but sits at the top level of the
    // parsed config.
    EXPECT_TRUE(config->showDebug);
    EXPECT_EQ(config->adDisplayer.gamesPerInterstitial, 2);
    EXPECT_EQ(config->adDisplayer.bannerAdPosition, BannerAdPos::Top);
    EXPECT_TRUE(config->adDisplayer.showBannerAd);
    EXPECT_EQ(config->adService.service, "none");
    // The house settings are filled in even though the chosen service is "none", and a cool-down
    // of 0 is a valid value.
    EXPECT_EQ(config->adService.house.rewardedCoolDown, 0.0f);
    // Step names turn into enum values in the order of the file.
    EXPECT_EQ(config->tutorial.tutorialOrderList,
              (std::vector<TutorialStep>{TutorialStep::Rotate, TutorialStep::Waiting, TutorialStep::Zoom}));
    EXPECT_EQ(config->tutorial.timeWaiting, 0.5f);
    EXPECT_EQ(config->tutorial.paintMessage, "Hold and drag to paint");
    EXPECT_EQ(config->tutorial.TutorialStepSaveKey(), "STEP");
}

TEST(GameConfig, UnknownKeysAreWarnedAboutWithTheirPathAndIgnored) {
    engine::LogCapture log;
    std::string error;
    // Plants unknown keys at three depths: a section, a value inside a section, and a field of an
    // element in nested arrays. The last shows that the reported path carries array indices.
    const auto config = ParseText(R"({"gameManger": {}, "gameManager": {"countCombineMeshes": 3},
        "characterManager": {"characterPacks": [{"packName": "P", "resourcesPath": "p/",
            "charactersInPack": [{"modelName": "m", "free": true}]}]}})",
                                  error);
    ASSERT_TRUE(config) << error;
    // A key that nearly matches is not taken for the real one, so the default of 50 stays.
    EXPECT_EQ(config->gameManager.countCombineMesh, 50);
    // Warnings are kept in the config as well as logged. The exact count also shows that the valid
    // keys around them raise none.
    ASSERT_EQ(config->warnings.size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "test/game.json: gameManger: unknown key"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "gameManager.countCombineMeshes: unknown key"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "characterManager.characterPacks[0].charactersInPack[0].free"));
}

TEST(GameConfig, MalformedFilesFailWithThePathAndTheProblem) {
    // Each case pairs a text with a fragment of the expected message. Fragments are matched as
    // substrings, so an entry can give just the telling part, with or without the path to the
    // value.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"{\"gameManager\": {", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"gameManager\": {\"countCombineMesh\": \"50\"}, " + kOnePack + "}",
         "gameManager.countCombineMesh: expected an integer"},
        {"{\"gameManager\": {\"countCombineMesh\": 2.5}, " + kOnePack + "}", "expected an integer"},
        // Numbers past the range of an int or a float wrapped round (4294967297 read as 1) or
        // became infinite.
        {"{\"gameManager\": {\"countCombineMesh\": 4294967297}, " + kOnePack + "}",
         "gameManager.countCombineMesh: the integer 4294967297 is out of range"},
        {"{\"gameManager\": {\"initialBombs\": -9223372036854775807}, " + kOnePack + "}", "is out of range"},
        {"{\"gameManager\": {\"maxZoom\": 1e300}, " + kOnePack + "}",
         "gameManager.maxZoom: the number 1e+300 is out of range"},
        {"{\"gameManager\": {\"speedRebuildModel\": 0}, " + kOnePack + "}",
         "gameManager.speedRebuildModel: must be greater than 0"},
        {"{\"gameManager\": {\"minZoom\": 3}, " + kOnePack + "}", "minZoom is larger than maxZoom"},
        {"{\"gameManager\": {\"numberSelectedColor\": \"#12345\"}, " + kOnePack + "}",
         "gameManager.numberSelectedColor: expected a colour"},
        {"{\"gameManager\": {\"numberSelectedColor\": [1, 2, 0]}, " + kOnePack + "}", "run from 0 to 1"},
        {"{\"gameManager\": {}}", "characterManager"},
        {"{\"adService\": {\"service\": \"admob\"}, " + kOnePack + "}",
         "adService.service: expected \"house\" or \"none\""},
        {"{\"adDisplayer\": {\"bannerAdPosition\": \"Left\"}, " + kOnePack + "}",
         "adDisplayer.bannerAdPosition"},
        {"{\"tutorial\": {\"tutorialOrderList\": [\"Zoom\", \"Pan\"]}, " + kOnePack + "}",
         "tutorial.tutorialOrderList[1]: expected Zoom, MoveCam"},
        {"{\"tutorial\": {\"timeWaiting\": -1}, " + kOnePack + "}",
         "tutorial.timeWaiting: must not be negative"},
        {R"({"characterManager": {"characterPacks": []}})",
         "characterManager.characterPacks: expected a non-empty"},
        {R"({"characterManager": {"characterPacks": [{"packName": "P", "charactersInPack": [{"isFree": true}]}]}})",
         "characterManager.characterPacks[0].charactersInPack[0]: a model needs a non-empty \"modelName\""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that a message logged by an earlier one cannot satisfy
        // the check at the end of the loop.
        engine::LogCapture log;
        std::string error;
        // These checks are EXPECT rather than ASSERT, so one wrong case does not hide the results
        // of those after it.
        EXPECT_FALSE(ParseText(c.text, error)) << c.text;
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test: the error has to open with the file's path.
        EXPECT_EQ(error.rfind("test/game.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.problem)) << c.text;
    }
}

TEST(GameConfig, AMissingFileNamesItsPath) {
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(GameConfig::Load("/nonexistent/config/game.json", error));
    EXPECT_NE(error.find("/nonexistent/config/game.json"), std::string::npos);
}

// The shipped configuration loads cleanly and names the bundled models in the order of the
// model pack list the build generates them from.
TEST(GameConfig, TheShippedFileNamesTheBundledPacks) {
    engine::LogCapture log;
    std::string error;
    const auto config = GameConfig::Load(CUBEPAINT_SOURCE_DIR "/assets/config/game.json", error);
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(config->warnings.empty());
    // The default colour is Clear, as the first test shows, so a visible alpha means that the
    // shipped file sets its own.
    EXPECT_GT(config->gameManager.numberSelectedColor.a, 0.0f);

    // If this list cannot be opened, expected stays empty and the size comparison below fails,
    // because a config that parsed has at least one pack.
    std::ifstream packsFile(CUBEPAINT_SOURCE_DIR "/assets/models/packs.txt");
    std::vector<std::vector<std::string>> expected;
    std::vector<std::string> packFolders;
    for (std::string line; std::getline(packsFile, line);) {
        // Only the first two words of a line count, and lines with other keywords are skipped. The
        // lines "pack a", "model b" and "model c" give one expected pack {b, c} and the folder a.
        std::istringstream words(line);
        std::string keyword;
        std::string name;
        words >> keyword >> name;
        if (keyword == "pack") {
            // Both vectors grow together, so an index p means the same pack in expected and in
            // packFolders.
            expected.emplace_back();
            packFolders.push_back(name);
        } else if (keyword == "model" && !expected.empty()) {
            expected.back().push_back(name);
        }
    }
    const auto& packs = config->characterManager.characterPacks;
    ASSERT_EQ(packs.size(), expected.size());
    int locked = 0;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(packs[p].charactersInPack.size(), expected[p].size()) << packs[p].packName;
        EXPECT_EQ(packs[p].resourcesPath.back(), '/');
        for (std::size_t m = 0; m < expected[p].size(); ++m) {
            EXPECT_EQ(packs[p].charactersInPack[m].modelName, expected[p][m]);
            // Counts the models that are not free; the check near the end wants at least one, so
            // that there is something to unlock.
            locked += packs[p].charactersInPack[m].isFree ? 0 : 1;
        }
    }
    // Every model's catalogue picture is the one the build renders from its converted asset.
    ASSERT_EQ(config->screenShots.size(), packs.size());
    // Pictures are indexed like the models, first by pack and then by position in the pack, and
    // the size checks guard that indexing.
    for (std::size_t p = 0; p < packs.size(); ++p) {
        ASSERT_EQ(config->screenShots[p].size(), expected[p].size());
        for (std::size_t m = 0; m < expected[p].size(); ++m) {
            const std::string& file = config->screenShots[p][m];
            // The folder comes from the pack list, not from the pack's display name: folder a and
            // model b give "screenshots/a/b.png".
            EXPECT_EQ(file, "screenshots/" + packFolders[p] + "/" + expected[p][m] + ".png");
            // The configured name is relative, so the application data path is put in front to
            // find the file.
            const engine::TexturePtr picture =
                engine::LoadPng(engine::FileSystem::ApplicationDataPath() + "/" + file);
            // The picture is dereferenced below, so the first one missing ends the test.
            ASSERT_NE(picture, nullptr) << file << " was not built";
            EXPECT_EQ(picture->Width(), ThumbnailCamera::kResolution) << file;
            EXPECT_EQ(picture->Height(), ThumbnailCamera::kResolution) << file;
            EXPECT_EQ(picture->Format(), engine::TextureFormat::RGB8) << file;
            // The model is drawn on the card's ground, away from the corners.
            const int last = picture->Width() - 1;
            // Spelling out std::pair on the first corner fixes the element type of the list; the
            // other three corners convert to it.
            for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
                EXPECT_TRUE(IsBackground(picture->GetPixel(x, y))) << file << " at " << x << ", " << y;
            }
            std::size_t drawn = 0;
            for (int y = 0; y <= last; ++y) {
                for (int x = 0; x <= last; ++x) {
                    drawn += IsBackground(picture->GetPixel(x, y)) ? 0 : 1;
                }
            }
            // An RGB8 picture has three bytes per pixel, so dividing by 3 gives the pixel count
            // and by 50 gives 2% of it. At 100 by 100 that is 30000 bytes and 10000 pixels, of
            // which more than 200 must differ from the background.
            EXPECT_GT(drawn, picture->Pixels().size() / 3 / 50) << file << ": the model covers under 2%";
        }
    }
    EXPECT_GT(locked, 0);
    EXPECT_TRUE(packs[0].charactersInPack[0].isFree);  // a new player can start at once
}
