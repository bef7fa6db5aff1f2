#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "persistence/JsonData.h"
#include "persistence/SaveDirFixture.h"

using namespace Kelvane;
using engine::Color;
using engine::LogLevel;

namespace {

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
    EXPECT_LT(text.find("\"modelIndex\""), text.find("\"packModelIndex\""));
    EXPECT_LT(text.find("\"packModelIndex\""), text.find("\"listColoredObjectIndex\""));
    EXPECT_LT(text.find("\"listColoredObjectIndex\""), text.find("\"listColorObject\""));
    EXPECT_LT(text.find("\"r\""), text.find("\"a\""));
    EXPECT_NE(text.find('\n'), std::string::npos) << "pretty-printed";
}

TEST_F(JsonDataFile, NewRecordIsDefaultWithBothListsAbsentNotEmpty) {
    JsonData d;
    EXPECT_TRUE(d.IsDefault());
    d.listColorObject.emplace();
    EXPECT_FALSE(d.IsDefault()) << "an empty list is not an absent one";
    EXPECT_FALSE(TwoGroupRecord().IsDefault());
    EXPECT_TRUE(JsonData::ReadFromFile(dir + "/missing.json")->IsDefault());
}

TEST_F(JsonDataFile, EmptyFileReadsAsEmptyRecordAndIsLoggedWithItsPath) {
    const std::string path = dir + "/empty.json";
    ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, ""));
    engine::LogCapture log;
    EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File: '" + path + "' is empty. Returning default SaveData"));
}

TEST_F(JsonDataFile, InvalidTextIsLoggedKeptAsCorruptAndReadAsEmptyRecord) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"truncated", "{\"modelIndex\": 1, \"listColorObject\": ["},
        {"not an object", "[1, 2, 3]"},
        {"wrong type", "{\"modelIndex\": \"one\"}"},
        {"wrong list element", "{\"listColoredObjectIndex\": [3]}"},
        // Found by fuzzing: numbers outside int's range were converted (undefined behaviour).
        {"record number out of range", "{\"modelIndex\": 1e10}"},
        {"pair number out of range", "{\"listColoredObjectIndex\": [{\"parentSiblingIndex\": -2147483649}]}"},
        {"cube index out of range", "{\"listColorObject\": [{\"listColored\": [18446744073709551615]}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/bad.json";
        ASSERT_TRUE(engine::FileSystem::WriteTextAtomic(path, c.text));
        engine::LogCapture log;
        EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
        EXPECT_FALSE(engine::FileSystem::Exists(path));
        EXPECT_EQ(engine::FileSystem::ReadText(path + ".corrupt").value_or(""), c.text);
    }
}

TEST_F(JsonDataFile, MissingKeysReadAsDefaults) {
    const std::string path = dir + "/partial.json";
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
    std::filesystem::create_directories(path);
    engine::LogCapture log;
    EXPECT_TRUE(JsonData::ReadFromFile(path)->IsDefault());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ReadFromFile(" + path + ") -- cannot read the file"));
}

TEST(JsonDataText, DiagnosticTextListsEveryEntry) {
    EXPECT_EQ(JsonData{}.ToString(),
              "modelIndex: 0 \npackModelIndex 0 \nlistColoredObjectIndex null \nlistColoreds null ");
    const std::string text = TwoGroupRecord().ToString();
    EXPECT_NE(text.find("siblingIndex 2 \n"), std::string::npos);
    EXPECT_NE(text.find("listColored [7, 3]\n"), std::string::npos);
}
