/*
 * Turns the JSON game configuration into a GameConfig, or into one error message that names the
 * path of the offending key. Parse hands the root object to an ObjectReader, whose callbacks pass
 * each section to its own function, and these build further ObjectReaders for nested objects.
 * Values are checked as they are read and written straight into the config being built. A bad
 * value throws ConfigError, which unwinds to Parse and discards the whole config, while an unknown
 * key only adds to a warning list shared by all the readers. Keys missing from the file leave
 * their defaults in place unless a section demands them.
 */
#include "game/GameConfig.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Kelvane {

namespace {

using Json = nlohmann::json;

// A value that cannot be used; the message names the key's path in the file.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does not return, which lets ReadColor end in a call to it without a return statement. Parse
// catches the exception and puts the file's path in front of the message.
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw ConfigError(where + ": " + problem);
}

// Accepts integer literals only, so 5.0 is refused although its value is whole. The parser stores
// non-negative literals as unsigned, so these are compared as 64-bit unsigned numbers; read as
// signed, a huge one could turn negative and slip under INT_MAX.
int ReadInt(const Json& j, const std::string& where) {
    if (!j.is_number_integer()) {
        Fail(where, "expected an integer, found " + j.dump());
    }
    // Converted unchecked, a larger number would wrap round to another value.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= std::uint64_t{INT_MAX}
                          : j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
    if (!fits) {
        Fail(where, "the integer " + j.dump() + " is out of range");
    }
    return j.get<int>();
}

float ReadFloat(const Json& j, const std::string& where) {
    if (!j.is_number()) {
        Fail(where, "expected a number, found " + j.dump());
    }
    // Integers are accepted here too, so 2 and 2.0 read the same. A number such as 1e60 is valid
    // JSON and fits a double but not a float, which the finite check below catches.
    const auto v = j.get<float>();
    if (!std::isfinite(v)) {
        Fail(where, "the number " + j.dump() + " is out of range");
    }
    return v;
}

bool ReadBool(const Json& j, const std::string& where) {
    if (!j.is_boolean()) {
        Fail(where, "expected true or false, found " + j.dump());
    }
    return j.get<bool>();
}

std::string ReadString(const Json& j, const std::string& where) {
    if (!j.is_string()) {
        Fail(where, "expected a string, found " + j.dump());
    }
    return j.get<std::string>();
}

// Returns the digit's value, 0 to 15, with either letter case accepted, or -1 for any other
// character, which ReadColor turns into an error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] with channels in 0..1.
engine::Color ReadColor(const Json& j, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Allowing only lengths 7 and 9 leaves an even number of characters after the '#', so s[i
        // + 1] in the loop below stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            Fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + j.dump());
        }
        // Alpha starts at 255, so the six-digit form is opaque.
        unsigned char bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 1; i < s.size(); i += 2) {
            const int hi = HexDigit(s[i]);
            const int lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) {
                Fail(where, "expected hexadecimal digits in " + j.dump());
            }
            // Maps string positions 1, 3, 5, 7 to bytes 0 to 3. In "#ff8000", i = 3 reads "80",
            // giving 8 * 16 + 0 = 128 for byte 1, the green channel.
            bytes[(i - 1) / 2] = static_cast<unsigned char>(hi * 16 + lo);
        }
        return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so three channels give an opaque colour, as in the string form.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            // The index joins the path, so a wrong third channel is reported at a place ending in
            // "[2]". The range check below reports the whole array instead.
            c[i] = ReadFloat(j[i], where + "[" + std::to_string(i) + "]");
            if (c[i] < 0.0f || c[i] > 1.0f) {
                Fail(where, "colour channels run from 0 to 1, found " + j.dump());
            }
        }
        return engine::Color(c[0], c[1], c[2], c[3]);
    }
    Fail(where, "expected a colour \"#rrggbb\" or [r, g, b, a], found " + j.dump());
}

// Reads the keys of one JSON object through a table of readers; keys without a reader are
// warned about.
class ObjectReader {
public:
    using Reader = std::function<void(const Json&, const std::string&)>;

    // Holds the warning list by reference, so the list has to outlive the reader. An empty where
    // marks the root object.
    ObjectReader(std::string where, std::vector<std::string>& warnings)
        : where_(std::move(where)), warnings_(warnings) {}

    // Only stores the callback; nothing is read until Read runs. The typed helpers below capture
    // their targets by reference, so a target must still exist at that point, which chaining
    // everything into one statement ensures. Registering a key twice keeps the later reader.
    ObjectReader& On(const std::string& key, Reader reader) {
        readers_[key] = std::move(reader);
        return *this;
    }
    // A template so that the target may have another type that an int can be assigned to. The
    // minimum is inclusive and is tested only when the key is present; a default left in place is
    // not checked here.
    template <class T>
    ObjectReader& Int(const std::string& key, T& target, int minimum) {
        return On(key, [&target, minimum](const Json& j, const std::string& at) {
            const int v = ReadInt(j, at);
            if (v < minimum) {
                Fail(at, "must be at least " + std::to_string(minimum) + ", found " + std::to_string(v));
            }
            target = v;
        });
    }
    // With positive set, zero is refused as well as negative numbers. Without it any finite number
    // passes, so a speed may be negative.
    ObjectReader& Float(const std::string& key, float& target, bool positive = false) {
        return On(key, [&target, positive](const Json& j, const std::string& at) {
            const float v = ReadFloat(j, at);
            if (positive && !(v > 0.0f)) {
                Fail(at, "must be greater than 0, found " + j.dump());
            }
            target = v;
        });
    }
    // Differs from Float with positive set in accepting zero, which suits delays that may be
    // switched off.
    ObjectReader& NonNegative(const std::string& key, float& target) {
        return On(key, [&target](const Json& j, const std::string& at) {
            const float v = ReadFloat(j, at);
            if (v < 0.0f) {
                Fail(at, "must not be negative, found " + j.dump());
            }
            target = v;
        });
    }
    ObjectReader& Bool(const std::string& key, bool& target) {
        return On(key, [&target](const Json& j, const std::string& at) { target = ReadBool(j, at); });
    }
    ObjectReader& String(const std::string& key, std::string& target) {
        return On(key, [&target](const Json& j, const std::string& at) { target = ReadString(j, at); });
    }
    ObjectReader& Colour(const std::string& key, engine::Color& target) {
        return On(key, [&target](const Json& j, const std::string& at) { target = ReadColor(j, at); });
    }

    // Walks the keys found in the file, not the registered ones, so a reader for a missing key
    // never runs. Required keys therefore need a flag or a check after this call. The JSON library
    // keeps object keys sorted, so readers run in key order rather than in file or registration
    // order, and checks that involve two keys must also wait until it returns.
    void Read(const Json& object) const {
        if (!object.is_object()) {
            Fail(where_, "expected an object, found " + object.dump());
        }
        for (const auto& [key, value] : object.items()) {
            const auto reader = readers_.find(key);
            if (reader == readers_.end()) {
                // Not an error, so a file with extra or misspelt keys still loads; a misspelt key
                // leaves its setting at the default.
                warnings_.push_back(Path(key) + ": unknown key, ignored");
                continue;
            }
            reader->second(value, Path(key));
        }
    }

private:
    // Builds paths such as "characterManager.allTabName". At the root the prefix is empty, and the
    // key stands alone without a leading dot.
    std::string Path(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }

    std::string where_;
    std::vector<std::string>& warnings_;
    std::map<std::string, Reader> readers_;
};

void ReadGameManager(const Json& j, const std::string& at, GameManager& gm,
                     std::vector<std::string>& warnings) {
    // Only the keys listed here can be set from the file. The float settings marked true must be
    // above zero, while the speeds and rotation values take any finite number, including negative
    // ones.
    ObjectReader(at, warnings)
        .Bool("assistBottomPainting", gm.assistBottomPainting)
        .Int("countCombineMesh", gm.countCombineMesh, 1)
        .Float("autoRotateSpeed", gm.autoRotateSpeed)
        .Float("autoRotateHeightAngle", gm.autoRotateHeightAngle)
        .Float("autoRotateView", gm.autoRotateView, true)
        // Turned into seconds per cube (its reciprocal) when the manager is created.
        .Float("speedRebuildModel", gm.speedRebuildModel, true)
        .Int("spriteLoadLimit", gm.spriteLoadLimit, 0)
        .Int("targetFrameRate", gm.targetFrameRate, 1)
        .Float("orignalOrthographicSize", gm.orignalOrthographicSize, true)
        .Float("sizeShowNumberFace", gm.sizeShowNumberFace, true)
        .Float("minZoom", gm.minZoom, true)
        .Float("maxZoom", gm.maxZoom, true)
        .Float("zoomSpeed", gm.zoomSpeed)
        .Float("mouseHoldTime", gm.mouseHoldTime)
        .Float("rotateXSpeed", gm.rotateXSpeed)
        .Float("rotateYSpeed", gm.rotateYSpeed)
        .Int("initialBombs", gm.initialBombs, 0)
        .Int("initialMagnifiers", gm.initialMagnifiers, 0)
        .Int("addBombs", gm.addBombs, 0)
        .Int("addMagnifiers", gm.addMagnifiers, 0)
        .Colour("numberSelectedColor", gm.numberSelectedColor)
        .String("unlockModelMessage", gm.unlockModelMessage)
        .String("deleteModelMessage", gm.deleteModelMessage)
        .String("getMoreBombMessage", gm.getMoreBombMessage)
        .String("getMoreHintMessage", gm.getMoreHintMessage)
        .Read(j);
    // Compared after the whole object is read, because either key may come alone and is then
    // measured against the other's default. Equal values are allowed.
    if (gm.minZoom > gm.maxZoom) {
        Fail(at, "minZoom is larger than maxZoom");
    }
}

// The account's key is not read from here: a key belongs in the environment
// (CUBEPAINT_GIPHY_API_KEY), never in a file that ships or is shared.
void ReadScreenshotSharer(const Json& j, const std::string& at, ScreenshotSharer& s,
                          std::vector<std::string>& warnings) {
    ObjectReader(at, warnings)
        .Bool("disableSharing", s.disableSharing)
        .String("shareMessage", s.shareMessage)
        .String("gifFilename", s.gifFilename)
        .String("pngFilename", s.pngFilename)
        .Bool("gifAutoHeight", s.gifAutoHeight)
        .Int("gifWidth", s.gifWidth, 16)
        .Int("gifHeight", s.gifHeight, 16)
        .Int("gifFps", s.gifFps, 1)
        .Float("gifLength", s.gifLength, true)
        .Int("gifLoop", s.gifLoop, -1)
        .Int("gifQuality", s.gifQuality, 1)
        .Bool("showAttribution", s.showAttribution)
        .String("giphyUsername", s.giphyUsername)
        .String("giphyUploadTags", s.giphyUploadTags)
        .String("giphyEndpoint", s.giphyEndpoint)
        .String("giphyLinkBase", s.giphyLinkBase)
        .Read(j);
    // Runs on the final values, so the defaults are held to the same rule as configured names.
    // Both slash kinds are refused on every platform, and "." and ".." are refused because they
    // name folders without containing a slash.
    for (const std::string* name : {&s.gifFilename, &s.pngFilename}) {
        if (name->empty() || name->find_first_of("/\\") != std::string::npos || *name == "." ||
            *name == "..") {
            Fail(at, "file names are plain names without folders, found \"" + *name + "\"");
        }
    }
    // Int only enforces a lower bound, so the upper one is tested here, with the key's path put
    // together by hand.
    if (s.gifQuality > 100) {
        Fail(at + ".gifQuality", "runs from 1 to 100, found " + std::to_string(s.gifQuality));
    }
}

// A configured screenShot names a picture in the assets; it is loaded when the scene is
// built, so here only its name is kept.
ModelInPack ReadModel(const Json& j, const std::string& at, std::vector<std::string>& warnings,
                      std::string& screenShot) {
    ModelInPack model;
    // Set by the reader below, since a missing modelName never reaches it. A missing name and an
    // empty one end in the same error.
    bool named = false;
    ObjectReader(at, warnings)
        .On("modelName",
            [&](const Json& v, const std::string& where) {
                model.modelName = ReadString(v, where);
                named = true;
            })
        .Bool("isFree", model.isFree)
        .String("screenShot", screenShot)
        .Read(j);
    if (!named || model.modelName.empty()) {
        Fail(at, "a model needs a non-empty \"modelName\"");
    }
    return model;
}

CharacterPack ReadPack(const Json& j, const std::string& at, std::vector<std::string>& warnings,
                       std::vector<std::vector<std::string>>& screenShots) {
    // Added before any model is read, so that back() below is this pack's own list. The outer list
    // thus grows in step with the packs: screenShots[1][2] belongs to the third model of the
    // second pack.
    screenShots.emplace_back();
    CharacterPack pack;
    bool hasModels = false;
    ObjectReader(at, warnings)
        .String("packName", pack.packName)
        .String("resourcesPath", pack.resourcesPath)
        .On("charactersInPack",
            [&](const Json& list, const std::string& where) {
                // An empty list is refused like a wrong type, so a pack that loads has at least
                // one model.
                if (!list.is_array() || list.empty()) {
                    Fail(where, "expected a non-empty list of models");
                }
                hasModels = true;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    std::string shot;
                    pack.charactersInPack.push_back(
                        ReadModel(list[i], where + "[" + std::to_string(i) + "]", warnings, shot));
                    // Pushed even when the model names no picture, as an empty string. Skipping it
                    // would shift the later names onto the wrong models.
                    screenShots.back().push_back(shot);
                }
            })
        .Read(j);
    // A pack without the key never runs the reader above, so its absence shows only in the flag.
    if (!hasModels) {
        Fail(at, "a pack needs \"charactersInPack\"");
    }
    return pack;
}

void ReadCharacterManager(const Json& j, const std::string& at, CharacterManager& cm,
                          std::vector<std::string>& warnings,
                          std::vector<std::vector<std::string>>& screenShots) {
    bool hasPacks = false;
    ObjectReader(at, warnings)
        .String("allTabName", cm.allTabName)
        .On("characterPacks",
            [&](const Json& list, const std::string& where) {
                // Refuses an empty list, so together with the flag check below a loaded game has
                // at least one pack.
                if (!list.is_array() || list.empty()) {
                    Fail(where, "expected a non-empty list of packs");
                }
                hasPacks = true;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    // Packs are appended in file order, and the position in that order is the
                    // index used by screenShots and by error paths such as
                    // "characterManager.characterPacks[0]".
                    cm.characterPacks.push_back(
                        ReadPack(list[i], where + "[" + std::to_string(i) + "]", warnings, screenShots));
                }
            })
        .Read(j);
    if (!hasPacks) {
        Fail(at, "the game needs \"characterPacks\"");
    }
}

void ReadAdDisplayer(const Json& j, const std::string& at, AdDisplayer& ads,
                     std::vector<std::string>& warnings) {
    ObjectReader(at, warnings)
        .Bool("showBannerAd", ads.showBannerAd)
        .On("bannerAdPosition",
            [&](const Json& v, const std::string& where) {
                const std::string position = ReadString(v, where);
                // The match is exact and case-sensitive, so "top" is an error. With every other
                // word ruled out here, the choice below can treat anything but "Top" as the
                // bottom.
                if (position != "Top" && position != "Bottom") {
                    Fail(where, "expected \"Top\" or \"Bottom\", found " + v.dump());
                }
                ads.bannerAdPosition = position == "Top" ? BannerAdPos::Top : BannerAdPos::Bottom;
            })
        .Bool("showInterstitialAd", ads.showInterstitialAd)
        .Int("gamesPerInterstitial", ads.gamesPerInterstitial, 1)
        .NonNegative("showInterstitialDelay", ads.showInterstitialDelay)
        .Bool("watchAdToEarnCoins", ads.watchAdToEarnCoins)
        .Int("rewardedCoins", ads.rewardedCoins, 0)
        .Read(j);
}

void ReadAdService(const Json& j, const std::string& at, AdServiceConfig& service,
                   std::vector<std::string>& warnings) {
    // An alias into service, so the timing values read below land in the same config object as the
    // service name.
    engine::HouseAdSettings& house = service.house;
    ObjectReader(at, warnings)
        .On("service",
            [&](const Json& v, const std::string& where) {
                service.service = ReadString(v, where);
                // The name is already stored when it is tested, which does no harm because a
                // failure throws the whole config away.
                if (!AdServiceConfig::IsKnown(service.service)) {
                    Fail(where, "expected \"house\" or \"none\", found " + v.dump());
                }
            })
        .Float("rewardedSeconds", house.rewardedSeconds, true)
        .NonNegative("interstitialCloseDelay", house.interstitialCloseDelay)
        .NonNegative("rewardedCoolDown", house.rewardedCoolDown)
        .Read(j);
}

TutorialStep ReadStep(const Json& j, const std::string& at) {
    // Static, so the table is built once, on the first call, and reused for each step. Names match
    // exactly, including case.
    static const std::map<std::string, TutorialStep> kSteps = {
        {"Zoom", TutorialStep::Zoom},     {"MoveCam", TutorialStep::MoveCam}, {"Paint", TutorialStep::Paint},
        {"Rotate", TutorialStep::Rotate}, {"Waiting", TutorialStep::Waiting}, {"Done", TutorialStep::Done}};
    const auto step = kSteps.find(ReadString(j, at));
    if (step == kSteps.end()) {
        Fail(at, "expected Zoom, MoveCam, Paint, Rotate, Waiting or Done, found " + j.dump());
    }
    return step->second;
}

void ReadTutorial(const Json& j, const std::string& at, TutorialManager& tutorial,
                  std::vector<std::string>& warnings) {
    ObjectReader(at, warnings)
        .Bool("enableTuroial", tutorial.enableTuroial)
        .On("tutorialOrderList",
            [&](const Json& list, const std::string& where) {
                if (!list.is_array()) {
                    Fail(where, "expected a list of steps, found " + list.dump());
                }
                // A configured order replaces the default one instead of being appended to it. An
                // empty list is accepted and leaves no steps.
                tutorial.tutorialOrderList.clear();
                for (std::size_t i = 0; i < list.size(); ++i) {
                    tutorial.tutorialOrderList.push_back(
                        ReadStep(list[i], where + "[" + std::to_string(i) + "]"));
                }
            })
        .NonNegative("timeWaiting", tutorial.timeWaiting)
        .On("tutorialStepSaveKey",
            [&](const Json& v, const std::string& where) {
                // Goes through a setter, so it needs its own callback where the plain string
                // members use String.
                tutorial.SetTutorialStepSaveKey(ReadString(v, where));
            })
        .String("firstLoadGameKey", tutorial.FirstLoadGameKey)
        .String("welcomeMessage", tutorial.welcomeMessage)
        .String("zoomMessage", tutorial.zoomMessage)
        .String("moveCamMessage", tutorial.moveCamMessage)
        .String("paintMessage", tutorial.paintMessage)
        .String("rotateMessage", tutorial.rotateMessage)
        .String("finishMessage", tutorial.finishMessage)
        .Read(j);
    // Checked on the final values, so an empty string in the file is refused while leaving the
    // keys out keeps their defaults.
    if (tutorial.TutorialStepSaveKey().empty() || tutorial.FirstLoadGameKey.empty()) {
        Fail(at, "the tutorial's preference keys must not be empty");
    }
}

}  // namespace

std::string GameConfig::DefaultPath() {
    return engine::FileSystem::ApplicationDataPath() + "/" + kRelativePath;
}

// An unreadable file gives the same outcome as an invalid one: error is filled in and logged, and
// nothing is returned. On success error is left as the caller passed it.
std::optional<GameConfig> GameConfig::Load(const std::string& path, std::string& error) {
    const std::optional<std::string> text = engine::FileSystem::ReadText(path);
    if (!text) {
        error = path + ": cannot read the game configuration";
        engine::Log::Error(error);
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

// All or nothing: the config is built in a local object and handed out only when every section has
// passed. The path is stored in the config and used in messages; the text itself comes from the
// caller, so no file is opened here.
std::optional<GameConfig> GameConfig::Parse(const std::string& text, const std::string& path,
                                            std::string& error) {
    GameConfig config;
    config.path = path;
    try {
        // Throws on malformed text, which the first handler below turns into the error message.
        const Json root = Json::parse(text);
        bool hasCatalogue = false;
        // The callbacks run inside this statement while config is still in scope, so capturing it
        // by reference is sound. Their errors, however deeply nested, surface inside the try
        // block.
        ObjectReader("", config.warnings)
            .On("gameManager",
                [&](const Json& j, const std::string& at) {
                    ReadGameManager(j, at, config.gameManager, config.warnings);
                })
            .On("characterManager",
                [&](const Json& j, const std::string& at) {
                    ReadCharacterManager(j, at, config.characterManager, config.warnings, config.screenShots);
                    // Reached only when the section was read without an error, so the flag means
                    // that packs are present, not merely that the key was found.
                    hasCatalogue = true;
                })
            .On("playerController",
                [&](const Json& j, const std::string& at) {
                    ObjectReader(at, config.warnings).Bool("showDebug", config.showDebug).Read(j);
                })
            .On("soundManager",
                [&](const Json& j, const std::string& at) {
                    ObjectReader(at, config.warnings)
                        .Int("maxSimultaneousSounds", config.maxSimultaneousSounds, 1)
                        .Read(j);
                })
            .On("loadingUI",
                [&](const Json& j, const std::string& at) {
                    ObjectReader(at, config.warnings)
                        .String("loadingContent", config.loadingUI.loadingContent)
                        .Read(j);
                })
            .On("screenshotSharer",
                [&](const Json& j, const std::string& at) {
                    ReadScreenshotSharer(j, at, config.screenshotSharer, config.warnings);
                })
            .On("numberMaterials",
                [&](const Json& j, const std::string& at) {
                    NumberMaterialStyle& s = config.numberMaterials;
                    ObjectReader(at, config.warnings)
                        .Int("count", s.count, 1)
                        .Int("farViewCount", s.farViewCount, 1)
                        .Int("textureSize", s.textureSize, 16)
                        .Colour("faceColor", s.faceColor)
                        .Colour("edgeColor", s.edgeColor)
                        .Colour("numberColor", s.numberColor)
                        .Read(j);
                })
            .On("adDisplayer",
                [&](const Json& j, const std::string& at) {
                    ReadAdDisplayer(j, at, config.adDisplayer, config.warnings);
                })
            .On("adService",
                [&](const Json& j, const std::string& at) {
                    ReadAdService(j, at, config.adService, config.warnings);
                })
            .On("tutorial",
                [&](const Json& j, const std::string& at) {
                    ReadTutorial(j, at, config.tutorial, config.warnings);
                })
            .Read(root);
        // The one section the file must contain. This catches a file without the section; a
        // section without its packs has already failed in ReadCharacterManager.
        if (!hasCatalogue) {
            Fail("characterManager", "the game needs its packs (\"characterManager\".\"characterPacks\")");
        }
    } catch (const Json::exception& e) {
        error = path + ": not valid JSON: " + e.what();
        engine::Log::Error(error);
        return std::nullopt;
    } catch (const ConfigError& e) {
        error = path + ": " + e.what();
        engine::Log::Error(error);
        return std::nullopt;
    }
    // Reached only after a successful read, so a rejected file logs its error without the warnings
    // gathered before it. They also stay in config.warnings for the caller.
    for (const std::string& warning : config.warnings) {
        engine::Log::Warning(path + ": " + warning);
    }
    return config;
}

}  // namespace Kelvane
