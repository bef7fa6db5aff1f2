/*
 * Turns a save record into JSON text and back, with a recovery path for damaged files. Writing
 * goes through to_json and an atomic replace that keeps the old file as a backup. Reading goes
 * through ParseRecord, which hands the parsed JSON to SaveRecordReader; when that gives no record,
 * SetAsideCorrupt tries to move the file away and RestoreFromBackup then turns to the backup.
 * ReadFromFile does not report failure in its result: a file that cannot be used gives an empty
 * record.
 */
#include "persistence/JsonData.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "persistence/SaveDebugLog.h"
#include "persistence/SaveRecordReader.h"

namespace Kelvane {

namespace {

// Shows the element name and the count, not the items; an absent list gives "null" and an empty
// one a count of 0.
template <class T>
std::string ListText(const std::optional<std::vector<T>>& list, const char* element) {
    if (!list) {
        return "null";
    }
    return std::string("List<") + element + ">(" + std::to_string(list->size()) + ")";
}

// A list of 3 and 7 gives "[3, 7]"; an empty one gives "[]", which keeps it apart from an absent
// one.
std::string IntListText(const std::optional<std::vector<int>>& list) {
    if (!list) {
        return "null";
    }
    std::string out = "[";
    for (std::size_t i = 0; i < list->size(); ++i) {
        out += (i ? ", " : "") + std::to_string((*list)[i]);
    }
    return out + "]";
}

// The record in `text`, with what had to be mended logged; no value, logged, when the text
// is no record.
std::optional<JsonData> ParseRecord(const std::string& filePath, const std::string& text,
                                    std::string& error) {
    // The try covers both the parse and the reader, so malformed text and a value of the wrong
    // type both end as an error text and no value.
    try {
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
        if (!j.is_object()) {
            error = "the text is not a JSON object";
            return std::nullopt;
        }
        SaveRecordReader reader;
        JsonData data = reader.Read(j);
        for (const std::string& note : reader.Notes()) {
            engine::Log::Warning(engine::Format("ReadFromFile({0}) -- {1}", filePath, note));
        }
        return data;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

// Moves a file that is no record aside, never over an earlier copy, so it can be looked at;
// false when it could not be moved.
bool SetAsideCorrupt(const std::string& filePath, const std::string& reason) {
    // An empty name from Quarantine is taken as a failed move; the log then says the file was kept
    // as it was.
    const std::string aside = engine::FileSystem::Quarantine(filePath, ".corrupt");
    engine::Log::Error(engine::Format("ReadFromFile({0}) -- not a valid save record ({1}); kept as {2}",
                                      filePath, reason, aside.empty() ? "it was" : aside));
    return !aside.empty();
}

// After the record at `filePath` failed to read: the previous one kept beside it, put back in
// its place when the damaged file was moved aside (`putBack`); else a new, empty record.
std::shared_ptr<JsonData> RestoreFromBackup(const std::string& filePath, bool putBack) {
    const std::string backup = JsonData::BackupPath(filePath);
    const std::optional<std::string> text =
        engine::FileSystem::IsDirectory(backup) ? std::nullopt : engine::FileSystem::ReadText(backup);
    if (!text) {
        engine::Log::Error(engine::Format(
            "ReadFromFile({0}) -- no previous save to restore, returning new object", filePath));
        return std::make_shared<JsonData>();
    }
    std::string error;
    std::optional<JsonData> record = ParseRecord(backup, *text, error);
    if (!record) {
        SetAsideCorrupt(backup, error);
        engine::Log::Error(engine::Format("ReadFromFile({0}) -- returning new object", filePath));
        return std::make_shared<JsonData>();
    }
    engine::Log::Warning(
        engine::Format("ReadFromFile({0}) -- restored the previous save from {1}; the "
                       "progress since it was written is lost",
                       filePath, backup));
    // A damaged file that could not be moved is still at filePath, and writing there would destroy
    // the copy meant for inspection.
    if (putBack) {
        // Writes the backup's text as read, not the mended record, so a later read mends it again.
        // The record is returned whether or not this write succeeds.
        engine::FileSystem::WriteTextAtomic(filePath, *text);
    }
    return std::make_shared<JsonData>(std::move(*record));
}

}  // namespace

// A list that is present but empty makes the record count as filled.
bool JsonData::IsDefault() const {
    return modelIndex == DEFAULT_MODELINDEX && packModelIndex == DEFAULT_PACKINDEX &&
           !listColoredObjectIndex && !listColorObject;
}

std::string JsonData::ToString() const {
    std::string out = engine::Format(
        "modelIndex: {0} \npackModelIndex {1} \nlistColoredObjectIndex {2} \nlistColoreds {3} ", modelIndex,
        packModelIndex, ListText(listColoredObjectIndex, "ColoredObjectIndex"),
        ListText(listColorObject, "ColoredObject"));
    if (listColorObject) {
        for (const ColoredObject& entry : *listColorObject) {
            out += engine::Format(
                "listColoreds {0} : \nsiblingIndex {1} \npaintedColor {2} \nlistColored {3}\n",
                "ColoredObject", entry.siblingIndex, entry.paintedColor, IntListText(entry.listColored));
        }
    }
    return out;
}

std::string JsonData::ToJsonText() const {
    return nlohmann::ordered_json(*this).dump(4);
}

bool JsonData::WriteToFile(const std::string& filePath) const {
    const std::string text = ToJsonText();
    // The text is complete before the file is touched, and the replaced file becomes the backup
    // that RestoreFromBackup reads.
    if (!engine::FileSystem::WriteTextAtomic(filePath, text, engine::FileSystem::KeepBackup::Yes)) {
        return false;
    }
    if (SaveDebugLog::enabled) {
        engine::Log::Info(engine::Format("WriteToFile({0}) -- data:\n{1}", filePath, text));
    }
    return true;
}

std::shared_ptr<JsonData> JsonData::ReadFromFile(const std::string& filePath) {
    if (!engine::FileSystem::Exists(filePath)) {
        if (SaveDebugLog::enabled) {
            engine::Log::Error(
                engine::Format("ReadFromFile({0}) -- file not found, returning new object", filePath));
        }
        return std::make_shared<JsonData>();
    }
    // A folder in the file's place opens as an empty stream; it is a refused read, not an empty save.
    const std::optional<std::string> text =
        engine::FileSystem::IsDirectory(filePath) ? std::nullopt : engine::FileSystem::ReadText(filePath);
    if (!text) {
        engine::Log::Error(
            engine::Format("ReadFromFile({0}) -- cannot read the file, returning new object", filePath));
        return std::make_shared<JsonData>();
    }
    if (SaveDebugLog::enabled) {
        engine::Log::Info(engine::Format("ReadFromFile({0})\ncontents:\n{1}", filePath, *text));
    }
    // An empty file has no damaged content to keep, so it is not moved aside and the backup is not
    // read.
    if (text->empty()) {
        if (SaveDebugLog::enabled) {
            engine::Log::Error(engine::Format("File: '{0}' is empty. Returning default SaveData", filePath));
        }
        return std::make_shared<JsonData>();
    }
    std::string error;
    if (std::optional<JsonData> record = ParseRecord(filePath, *text, error)) {
        return std::make_shared<JsonData>(std::move(*record));
    }
    // Moving comes first: the restore writes to the same path, and may do so only when the damaged
    // file has left it.
    const bool movedAside = SetAsideCorrupt(filePath, error);
    return RestoreFromBackup(filePath, movedAside);
}

std::string JsonData::BackupPath(const std::string& filePath) {
    return filePath + ".bak";
}

// Writes all four keys each time, with null for an absent list and [] for an empty one; the reader
// turns null back into absent, so the difference survives a save and load.
void to_json(nlohmann::ordered_json& j, const JsonData& data) {
    j = nlohmann::ordered_json::object();
    j["modelIndex"] = data.modelIndex;
    j["packModelIndex"] = data.packModelIndex;
    j["listColoredObjectIndex"] =
        data.listColoredObjectIndex ? nlohmann::ordered_json(*data.listColoredObjectIndex) : nullptr;
    j["listColorObject"] = data.listColorObject ? nlohmann::ordered_json(*data.listColorObject) : nullptr;
}

// Unlike ReadFromFile, this lets the reader's type errors reach the caller; data is assigned after
// a full read, so it is unchanged when one is thrown.
void from_json(const nlohmann::ordered_json& j, JsonData& data) {
    SaveRecordReader reader;
    data = reader.Read(j);
    for (const std::string& note : reader.Notes()) {
        engine::Log::Warning("Save record -- " + note);
    }
}

}  // namespace Kelvane
