/*
 * Maps a profile and pack number to a save file and moves one held record between memory and that
 * file. Awake registers the first store and OnDestroy clears the registration. LoadSaveData
 * replaces the held record and remembers the profile; WriteSaveData falls back on these when its
 * caller passes a null record or a negative index, so a load must come first for that to reach the
 * same profile.
 */
#include "persistence/DataController.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "persistence/SaveDebugLog.h"

namespace Kelvane {

std::string DataController::SAVE_DATA_DIRECTORY() {
    return engine::FileSystem::PersistentDataPath() + "/Resources/Data/";
}

DataController* DataController::Instance() {
    if (_instance != nullptr) {
        return _instance;
    }
    engine::Runtime* runtime = engine::Runtime::Current();
    if (runtime == nullptr) {
        engine::Log::Error("DataController: no engine runtime to hold the save store");
        return nullptr;
    }
    engine::Scene& scene = runtime->ActiveScene();
    if (DataController* found = scene.FindObjectOfType<DataController>(true)) {
        return found;
    }
    engine::Node* node = scene.CreateNode(NODE_NAME);
    DataController* store = node->AddComponent<DataController>();
    // Awake destroys a store that finds another one registered, so the new pointer is returned
    // only when it is the registered one; otherwise the node is asked what it holds.
    return _instance == store ? store : node->GetComponent<DataController>();
}

void DataController::Awake() {
    if (_instance != nullptr && _instance != this) {
        engine::Destroy(this);
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(GetNode());
}

void DataController::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the surviving store's registration.
    if (_instance == this) {
        _instance = nullptr;
    }
}

std::optional<std::string> DataController::GetSaveDataFilePath(int profileNumber, int packNumber) {
    if (profileNumber <= 0) {
        engine::Log::Error(engine::Format(
            "GetSaveDataFilePath: invalid profileNumber {0}; it must be 1 or more", profileNumber));
        return std::nullopt;
    }
    const std::string directory = SAVE_DATA_DIRECTORY();
    if (!engine::FileSystem::IsDirectory(directory)) {
        engine::FileSystem::CreateDirectories(directory);
    }
    return directory + SAVE_DATA_FILE_NAME_BASE + std::to_string(profileNumber) + SAVE_DATA_FILE_PACK +
           std::to_string(packNumber) + SAVE_DATA_FILE_EXTENSION;
}

std::shared_ptr<JsonData> DataController::LoadSaveData(int modelIndex, int packIndex) {
    const std::optional<std::string> path = GetSaveDataFilePath(modelIndex, packIndex);
    if (path && engine::FileSystem::Exists(*path)) {
        saveData_ = JsonData::ReadFromFile(*path);
    } else {
        saveData_ = std::make_shared<JsonData>();
    }
    // Set even when the file was missing, so a later write with a negative indexSave goes to this
    // profile.
    currentlyLoadedProfileNumber_ = modelIndex;
    return saveData_;
}

// The last profile with a free pack number wins, with its first free pack number.
bool DataController::FindFreeSlot(int& indexPack) {
    bool found = false;
    for (int profile = 1; profile <= MAX_NUMBER_OF_PROFILES; ++profile) {
        for (int pack = 0; pack <= 3; ++pack) {
            // Profiles start at 1, so the path has a value. The break leaves just the pack loop:
            // with (1, 0) and (2, 3) free and profile 3 full, the result is profile 2, pack 3.
            if (!engine::FileSystem::Exists(*GetSaveDataFilePath(profile, pack))) {
                currentlyLoadedProfileNumber_ = profile;
                indexPack = pack;
                found = true;
                break;
            }
        }
    }
    return found;
}

bool DataController::WriteSaveData(std::shared_ptr<JsonData> data, int indexSave, int indexPack) {
    // A 0 is stored too, which makes the check below look for a free slot.
    if (indexSave >= 0) {
        currentlyLoadedProfileNumber_ = indexSave;
    }
    if (data) {
        saveData_ = std::move(data);
    }
    if (currentlyLoadedProfileNumber_ <= 0 && !FindFreeSlot(indexPack)) {
        if (SaveDebugLog::enabled) {
            engine::Log::Info("can't save");
        }
        engine::Log::Error("Cannot WriteSaveData. No available profiles and currentlyLoadedProfile = 0");
        return false;
    }
    if (!saveData_) {
        saveData_ = std::make_shared<JsonData>();
    }
    // The profile is above 0 here, given or found, so the path has a value.
    const std::string path = *GetSaveDataFilePath(currentlyLoadedProfileNumber_, indexPack);
    if (!saveData_->WriteToFile(path)) {
        return false;
    }
    if (SaveDebugLog::enabled) {
        engine::Log::Info("saved " + path);
    }
    return true;
}

}  // namespace Kelvane
