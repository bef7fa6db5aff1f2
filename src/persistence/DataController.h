#pragma once
// The save store: names, reads and writes the per-model save files
//   persistent data folder + "/Resources/Data/savedata<model + 1>PACK<pack + 1>.json".
// One global instance, kept across scene reloads. It knows nothing of models: it is handed a
// record and two numbers (the profile number, i.e. model index + 1, and the pack number).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "persistence/JsonData.h"

namespace Kelvane {

class DataController final : public engine::ComponentT<DataController> {
public:
    static constexpr int MAX_NUMBER_OF_PROFILES = 3;
    static constexpr const char* SAVE_DATA_FILE_NAME_BASE = "savedata";
    static constexpr const char* SAVE_DATA_FILE_PACK = "PACK";
    static constexpr const char* SAVE_DATA_FILE_EXTENSION = ".json";
    static constexpr const char* NODE_NAME = "_Kelvane.DataController";

    // The persistent data folder + "/Resources/Data/".
    static std::string SAVE_DATA_DIRECTORY();

    // The global store; found in the active scene or made on a new node when there is none.
    // Null only when no engine runtime exists.
    static DataController* Instance();

    // The record last loaded or written; shared with whoever loaded it.
    const std::shared_ptr<JsonData>& SaveData() const { return saveData_; }
    // Profile number of SaveData; 0 before anything was loaded.
    int currentlyLoadedProfileNumber() const { return currentlyLoadedProfileNumber_; }

    // The file of (profileNumber, packNumber), creating the save folder when missing. A
    // profileNumber of 0 or less is rejected (logged with the number): no value.
    static std::optional<std::string> GetSaveDataFilePath(int profileNumber, int packNumber);
    // Reads the file of (modelIndex, packIndex), both counted from 1. A missing or invalid
    // file gives a new, empty record. The result is the store's SaveData itself.
    std::shared_ptr<JsonData> LoadSaveData(int modelIndex, int packIndex);
    // Writes `data` (or the held record when null) under indexSave (kept as the current
    // profile when >= 0) and indexPack. False, logged, when nothing could be written.
    bool WriteSaveData(std::shared_ptr<JsonData> data, int indexSave, int indexPack);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline DataController* _instance = nullptr;

    bool FindFreeSlot(int& indexPack);

    std::shared_ptr<JsonData> saveData_;
    int currentlyLoadedProfileNumber_ = 0;
};

}  // namespace Kelvane
