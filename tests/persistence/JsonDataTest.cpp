/*
 * Checks how a save record turns into JSON text and back, and what reading does with a file that
 * is missing, empty, damaged or partly usable. Damage falls into two kinds. Text that cannot form
 * a record is logged as an error and set aside under a .corrupt name, after which the previous
 * save is restored from the backup, or an empty record returned if there is none. Single values
 * that are out of range or repeated are mended with a warning, and the file stays in place. Most
 * tests write a file, read it through ReadFromFile, then compare the record, the log and the files
 * left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "persistence/JsonData.h"
#include "persistence/SaveDirFixture.h"

using namespace Kelvane;
using engine::Color;
using engine::LogLevel;

namespace {

// The pairs are deliberately out of sorted order and the middle entry lists 7 before 3, so a
// reader or writer that reordered them would fail the equality checks. The last entry has no
// cubes, which covers an empty inner list.
JsonData TwoGroupRecord() {
    JsonData d;
    d.modelIndex = 1;
    d.packModelIndex = 1;
    d.listColoredObjectIndex = std::vector<ColoredObjectIndex>{{1, 7}, {0, 2}, {1, 3}};
    d.listColorObject = std::vector<ColoredObject>{
        ColoredObject({2}, 0, Color(0.1f, 0.2f, 0.3f, 1.0f)),
        ColoredObject({7, 3}, 1, Color(0.123456789f, 1.0f, 0.0f, 0.5f)),
        ColoredObject({}, 2, Color::Clear()),
    };
    return d;
}

using JsonDataFile = SaveDirFixture;

}  // namespace

TEST_F(JsonDataFile, RecordWrittenAndReadBackIsEqualAndKeysKeepFieldOrder) {
    const JsonData written = TwoGroupRecord();
    const std::string path = dir + "/r.json";
    ASSERT_TRUE(written.WriteToFile(path));
    EXPECT_EQ(*JsonData::ReadFromFile(path), written);

    const std::string text = *engine::FileSystem::ReadText(path);
    // Key order is read from where each key first appears in the text. An alphabetical writer
    // would put listColorObject before modelIndex and "a" before "r", and fail here.
    EXPECT_LT(text.find("\"modelIndex\""), text.find("\"packModelIndex\""));
    EXPECT_LT(text.find("\"packModelIndex\""), text.find("\"listColoredObjectIndex\""));
    EXPECT_LT(text.find("\"listColoredObjectIndex\""), text.find("\"listColorObject\""));
    EXPECT_LT(text.find("\"r\""), text.find("\"a\""));
    EXPECT_NE(text.find('\n'), std::string::npos) << "pretty-printed";
}

TEST_F(JsonDataFile, NewRecordIsDefaultWithBothListsAbsentNotEmpty) {
    JsonData d;
    EXPECT_TRUE(d.IsDefault());
    // Filling the optional with an empty vector is enough to make the record differ from a new
    // one, so code that only wants to look at a list must not create it.
    d.listColorObject.emplace();
    EXPECT_FALSE(d.IsDefault()) << "an empty list is not an absent one";
    EXPECT_FALSE(TwoGroupRecord().IsDefault());
    EXPECT_TRUE(JsonData::ReadFromFile(dir + "/missing.json")->IsDefault());
}

TEST_F(JsonDataFile, EmptyFileReadsAsEmptyRecordAndIsLoggedWithItsPath) {
    const std::string path = dir + "/empty.json";
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, ""));
    // The capture starts after the file is written, so the message it finds comes from reading.
    engine::LogCapture log;
    EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File: '" + path + "' is empty. Returning default SaveData"));
}

TEST_F(JsonDataFile, InvalidTextIsLoggedKeptAsCorruptAndReadAsEmptyRecord) {
    struct Case {
        const char* name;
        const char* text;
    };
    // The cases fail for different reasons: text that ends early, valid JSON whose top level is an
    // array, a string where a number belongs, a number where a pair object belongs, and byte 0xff,
    // which never occurs in UTF-8.
    const Case cases[] = {
        {"truncated", "{\"modelIndex\": 1, \"listColorObject\": ["},
        {"not an object", "[1, 2, 3]"},
        {"wrong type", "{\"modelIndex\": \"one\"}"},
        {"wrong list element", "{\"listColoredObjectIndex\": [3]}"},
        {"not UTF-8", "{\"modelIndex\": 1, \"x\": \"\xff\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/bad.json";
        ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, c.text));
        engine::LogCapture log;
        EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
        EXPECT_FALSE(engine::FileSystem::Exists(path));
        // The copy set aside must hold the same bytes as the rejected file, so nothing the player
        // had is lost by the failed read.
        EXPECT_EQ(engine::FileSystem::ReadText(path + ".corrupt").value_or(""), c.text);
        // The cases share one path, so the copy has to go: with .corrupt still present the next
        // one would be set aside under a numbered name and the check above would read the older
        // text.
        std::filesystem::remove(path + ".corrupt");
    }
}

TEST_F(JsonDataFile, MissingKeysReadAsDefaults) {
    const std::string path = dir + "/partial.json";
    // One list is left out and the other holds an entry with no keys. The first must stay absent
    // and not turn into an empty list, while the entry is kept with default values.
    ASSERT_TRUE(
        engine::FileSystem::WriteTextAtomic(path, R"({"packModelIndex": 2, "listColorObject": [{}]})"));
    const auto d = JsonData::ReadFromFile(path);
    EXPECT_EQ(d->modelIndex, 0);
    EXPECT_EQ(d->packModelIndex, 2);
    EXPECT_FALSE(d->listColoredObjectIndex);
    ASSERT_TRUE(d->listColorObject);
    EXPECT_EQ(d->listColorObject->at(0), ColoredObject{});
}

TEST_F(JsonDataFile, UnreadablePathIsLoggedAndReadAsEmptyRecord) {
    const std::string path = dir + "/adirectory.json";
    // A directory under the file's name exists but cannot be read as text, which takes a different
    // path from a missing file and works even when the tests run as root.
    std::filesystem::create_directories(path);
    engine::LogCapture log;
    EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ReadFromFile(" + path + ") -- cannot read the file"));
}

TEST(JsonDataText, DiagnosticTextListsEveryEntry) {
    // The whole string is compared, so the spaces before the line breaks and the missing colon
    // after packModelIndex are part of the expected text.
    EXPECT_EQ(JsonData{}.ToString(),
              "modelIndex: 0 \npackModelIndex 0 \nlistColoredObjectIndex null \nlistColoreds null ");
    const std::string text = TwoGroupRecord().ToString();
    EXPECT_NE(text.find("siblingIndex 2 \n"), std::string::npos);
    EXPECT_NE(text.find("listColored [7, 3]\n"), std::string::npos);
}

TEST_F(JsonDataFile, WhatARecordCanSurviveIsMendedWithAWarningNotThrownAway) {
    struct Case {
        const char* name;
        std::string text;
        JsonData expected;
        const char* warning;
    };
    // Both helpers fill one list and leave the other absent, matching case texts that contain a
    // single key.
    const auto pairs = [](std::vector<ColoredObjectIndex> list) {
        JsonData d;
        d.listColoredObjectIndex = std::move(list);
        return d;
    };
    const auto entries = [](std::vector<ColoredObject> list) {
        JsonData d;
        d.listColorObject = std::move(list);
        return d;
    };
    // modelIndex keeps its default 0, because 1e10 is above int's maximum of 2147483647, while the
    // valid packModelIndex beside it survives.
    JsonData numbers;
    numbers.packModelIndex = 2;
    // Several numbers would look plausible if simply narrowed: 4294967296 is 2^32 and would wrap
    // to 0, and 18446744073709551615 would become -1. Repeats keep the first occurrence, so [3, 1,
    // 3, 3] gives 3, 1 with two dropped. An entry index of 1e20 in second place becomes its
    // position, 1. In the colour, 1e39 exceeds float's range and clamps to 1, -3 to 0 and 7.5 to
    // 1, while 0.5 is untouched, hence a count of three.
    const Case cases[] = {
        {"record number out of range", R"({"modelIndex": 1e10, "packModelIndex": 2})", numbers,
         "1 record number(s) outside int's range read as 0"},
        {"pair number out of range",
         R"({"listColoredObjectIndex": [{"parentSiblingIndex": -2147483649, "currentSiblingIndex": 0},
                                        {"parentSiblingIndex": 1, "currentSiblingIndex": 4294967296},
                                        {"parentSiblingIndex": 1, "currentSiblingIndex": 2}]})",
         pairs({{1, 2}}), "2 painted cube pair(s) with an index outside int's range skipped"},
        {"pair listed again",
         R"({"listColoredObjectIndex": [{"parentSiblingIndex": 1, "currentSiblingIndex": 2},
                                        {"parentSiblingIndex": 0, "currentSiblingIndex": 2},
                                        {"parentSiblingIndex": 1, "currentSiblingIndex": 2}]})",
         pairs({{1, 2}, {0, 2}}), "1 painted cube pair(s) listed again dropped"},
        {"cube index out of range",
         R"({"listColorObject": [{"listColored": [18446744073709551615, 3, -1e300]}]})",
         entries({ColoredObject({3}, 0, Color::Clear())}), "2 cube index(es) outside int's range skipped"},
        {"cube index listed again", R"({"listColorObject": [{"listColored": [3, 1, 3, 3]}]})",
         entries({ColoredObject({3, 1}, 0, Color::Clear())}),
         "2 cube index(es) listed again in their entry dropped"},
        {"entry index out of range",
         R"({"listColorObject": [{"siblingIndex": 0, "listColored": []}, {"siblingIndex": 1e20, "listColored": []}]})",
         entries({ColoredObject({}, 0, Color::Clear()), ColoredObject({}, 1, Color::Clear())}),
         "1 entry siblingIndex value(s) outside int's range replaced by the position"},
        {"colour outside 0..1",
         R"({"listColorObject": [{"paintedColor": {"r": 1e39, "g": -3, "b": 0.5, "a": 7.5}, "listColored": []}]})",
         entries({ColoredObject({}, 0, Color(1.0f, 0.0f, 0.5f, 1.0f))}),
         "3 colour component(s) outside 0..1 clamped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/mended.json";
        ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, c.text));
        engine::LogCapture log;
        EXPECT_EQ(*JsonData::ReadFromFile(path), c.expected);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "ReadFromFile(" + path + ") -- " + c.warning));
        // No error may appear, since an error marks a file that was rejected as a whole.
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_TRUE(engine::FileSystem::Exists(path)) << "the file stays where it is";
    }
}

TEST_F(JsonDataFile, ACubeRepeatedAQuarterOfAMillionTimesLoadsAsOnePair) {
    std::string text = R"({"listColoredObjectIndex": [)";
    for (int i = 0; i < 250000; ++i) {
        text += R"({"parentSiblingIndex": 0, "currentSiblingIndex": 5},)";
    }
    // Each repeated pair ends in a comma, so this last, different pair closes the list validly. It
    // also shows that entries after the long run of repeats are still read.
    text +=
        R"({"parentSiblingIndex": 1, "currentSiblingIndex": 0}], "listColorObject": [{"listColored": [5]}]})";
    const std::string path = dir + "/repeated.json";
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, text));
    const auto d = JsonData::ReadFromFile(path);
    // 250001 pairs shrink to two in order of first appearance. Erasing repeats one at a time from
    // a vector would shift its tail on each removal and make a file like this very slow to load.
    EXPECT_EQ(d->listColoredObjectIndex, (std::vector<ColoredObjectIndex>{{0, 5}, {1, 0}}));
}

TEST_F(JsonDataFile, AColourOutsideFloatRangeIsNeverWrittenAsNull) {
    const float inf = std::numeric_limits<float>::infinity();
    JsonData d;
    // Both lists are made present so that a "null" found in the text could only come from a colour
    // component.
    d.listColoredObjectIndex.emplace();
    d.listColorObject = std::vector<ColoredObject>{
        ColoredObject({}, 0, Color(inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3.0f))};
    // JSON has no way to write infinity or NaN, and a null in their place would not read back as a
    // number. After the round trip infinity and 3 give 1, while minus infinity and NaN give 0.
    const std::string path = dir + "/colour.json";
    ASSERT_TRUE(d.WriteToFile(path));
    EXPECT_EQ(engine::FileSystem::ReadText(path)->find("null"), std::string::npos);
    engine::LogCapture log;
    EXPECT_EQ(JsonData::ReadFromFile(path)->listColorObject->at(0).paintedColor,
              Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(JsonDataFile, ARecordThatFailsToReadIsKeptAsideAndThePreviousOneRestored) {
    const std::string path = dir + "/savedata1PACK1.json";
    const JsonData first = TwoGroupRecord();
    JsonData second = first;
    second.listColoredObjectIndex->emplace_back(0, 4);
    ASSERT_TRUE(first.WriteToFile(path));
    // The second write moves the first record to the backup path, and that backup is what the
    // reads below fall back on.
    ASSERT_TRUE(second.WriteToFile(path));
    const std::string firstText = first.ToJsonText();
    EXPECT_EQ(engine::FileSystem::ReadText(JsonData::BackupPath(path)).value_or(""), firstText);

    // Each damage is set aside under a new name; the previous record comes back each time.
    const std::string damaged[] = {second.ToJsonText() + "\xff", "{\"modelIndex\": \"one\"}"};
    const char* const aside[] = {".corrupt", ".corrupt.1"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(aside[i]);
        // Written directly and not through WriteToFile, which would replace the backup with
        // whatever is now at the path; the first record has to stay there for both rounds.
        ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, damaged[i]));
        engine::LogCapture log;
        EXPECT_EQ(*JsonData::ReadFromFile(path), first);
        EXPECT_TRUE(log.Contains(
            LogLevel::Warning,
            "ReadFromFile(" + path + ") -- restored the previous save from " + JsonData::BackupPath(path)));
        EXPECT_EQ(engine::FileSystem::ReadText(path).value_or(""), firstText) << "put back in its place";
    }
    // Checked after both rounds, so a second copy that overwrote the first would be noticed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(engine::FileSystem::ReadText(path + aside[i]).value_or(""), damaged[i])
            << "every copy kept";
    }

    // With the backup damaged as well, both are kept aside and the record starts anew.
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, "{"));
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(JsonData::BackupPath(path), "["));
    engine::LogCapture log;
    EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
    // Names are numbered separately for each file: the save already has two copies and gets
    // .corrupt.2, while the backup gets its first, plain .corrupt.
    EXPECT_EQ(engine::FileSystem::ReadText(path + ".corrupt.2").value_or(""), "{");
    EXPECT_EQ(engine::FileSystem::ReadText(JsonData::BackupPath(path) + ".corrupt").value_or(""), "[");
    // With nothing left to restore, no file is put back at the path.
    EXPECT_FALSE(engine::FileSystem::Exists(path));
}
