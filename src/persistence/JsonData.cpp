#include "persistence/JsonData.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "persistence/JsonInt.h"
#include "persistence/SaveDebugLog.h"

namespace Kelvane {

namespace {

template <class T>
std::string ListText(const std::optional<std::vector<T>>& list, const char* element) {
    if (!list) {
        return "null";
    }
    return std::string("List<") + element + ">(" + std::to_string(list->size()) + ")";
}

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

std::shared_ptr<JsonData> SetAsideCorrupt(const std::string& filePath, const std::string& reason) {
    const std::string aside = filePath + ".corrupt";
    engine::Log::Error(
        engine::Format("ReadFromFile({0}) -- not a valid save record ({1}); kept as {2}, "
                       "returning new object",
                       filePath, reason, aside));
    engine::FileSystem::Rename(filePath, aside);
    return std::make_shared<JsonData>();
}

}  // namespace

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
    if (!engine::FileSystem::WriteTextAtomic(filePath, text)) {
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
    if (text->empty()) {
        if (SaveDebugLog::enabled) {
            engine::Log::Error(engine::Format("File: '{0}' is empty. Returning default SaveData", filePath));
        }
        return std::make_shared<JsonData>();
    }
    try {
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(*text);
        if (!j.is_object()) {
            return SetAsideCorrupt(filePath, "the text is not a JSON object");
        }
        return std::make_shared<JsonData>(j.get<JsonData>());
    } catch (const nlohmann::json::exception& e) {
        return SetAsideCorrupt(filePath, e.what());
    }
}

void to_json(nlohmann::ordered_json& j, const JsonData& data) {
    j = nlohmann::ordered_json::object();
    j["modelIndex"] = data.modelIndex;
    j["packModelIndex"] = data.packModelIndex;
    j["listColoredObjectIndex"] =
        data.listColoredObjectIndex ? nlohmann::ordered_json(*data.listColoredObjectIndex) : nullptr;
    j["listColorObject"] = data.listColorObject ? nlohmann::ordered_json(*data.listColorObject) : nullptr;
}

void from_json(const nlohmann::ordered_json& j, JsonData& data) {
    data.modelIndex = JsonInt(j, "modelIndex", JsonData::DEFAULT_MODELINDEX);
    data.packModelIndex = JsonInt(j, "packModelIndex", JsonData::DEFAULT_PACKINDEX);
    data.listColoredObjectIndex.reset();
    if (auto it = j.find("listColoredObjectIndex"); it != j.end() && !it->is_null()) {
        data.listColoredObjectIndex = it->get<std::vector<ColoredObjectIndex>>();
    }
    data.listColorObject.reset();
    if (auto it = j.find("listColorObject"); it != j.end() && !it->is_null()) {
        data.listColorObject = it->get<std::vector<ColoredObject>>();
    }
}

}  // namespace Kelvane
