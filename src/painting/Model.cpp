/*
 * Sets a model up in two stages: the save record is loaded and applied at once, then the cubes are
 * prepared by a chain of timed tasks. SetupModelData fills a stack of root children;
 * SettingEachCube works through one of them batch by batch, then takes the next from the stack,
 * and the last one calls StartGame. Saved pairs and bottom cubes share one address, the root
 * child's index and the cube's index within it, which CubeAt resolves. The static currentData is
 * also what PlayerController appends to and writes.
 */
#include "painting/Model.h"

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"
#include "persistence/DataController.h"

namespace Kelvane {

namespace {

int ChildCount(const engine::Node* node) {
    return node ? static_cast<int>(node->ChildCount()) : 0;
}

// A batch visits cubes that were last touched when the model was instantiated, long out
// of the cache: each cube's nodes and components are asked for a few cubes ahead, and the
// registry entry of its faces node (ChangeColor resolves that handle) once the cube is in.
constexpr int kPrefetchAhead = 4;
constexpr int kFacesAhead = 2;
constexpr std::size_t kCubeSpanBytes = 4096;

// At index 10 this asks for child 14, with child 15 passed along as the one after it, and for the
// faces handle of child 12. Each look-ahead has its own bounds check, so near the end of a group
// it simply does less.
void PrefetchChild(const engine::Node* group, int index) {
    const int count = ChildCount(group);
    if (index + kPrefetchAhead < count) {
        const auto ahead = static_cast<std::size_t>(index + kPrefetchAhead);
        engine::PrefetchSubtree(
            group->GetChild(ahead),
            ahead + 1 < static_cast<std::size_t>(count) ? group->GetChild(ahead + 1) : nullptr,
            kCubeSpanBytes);
    }
    if (index + kFacesAhead < count) {
        if (const auto* cube = group->GetChild(static_cast<std::size_t>(index + kFacesAhead))
                                   ->GetComponent<CubeController>()) {
            cube->faces.Prefetch();
        }
    }
}

}  // namespace

// The batch tasks use this component's members after their wait, so they must not outlive it.
void Model::OnDestroy() {
    StopAllCoroutines();
}

void Model::SetupModelData() {
    // The record is static, and Init assigns it only when there is a store. Without the reset the
    // previous model's record could remain and be applied to this model.
    currentData.reset();
    Init();
    CheckSaveData();
    corroutine.clear();
    engine::Node& root = *GetNode();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::Node* child = root.GetChild(i);
        const int count = ChildCount(child);
        // With batches of 200, a child holding 150 nodes is pushed as [0, 150) and marked as its
        // last call, while one holding 450 is pushed as [0, 200) and split further by
        // SettingEachCube.
        if (count < numberOfCubeEachSetting) {
            corroutine.emplace_back(child, 0, count, true);
        } else {
            corroutine.emplace_back(child, 0, numberOfCubeEachSetting, false);
        }
    }
    // StartNextRecord reads the back of the stack, so it must not be reached with an empty one.
    if (corroutine.empty()) {
        engine::Log::Error(engine::Format("Model {0} has no children and cannot be set up", root.Name()));
        return;
    }
    StartNextRecord();
}

void Model::Init() {
    if (DataController* store = DataController::Instance()) {
        // The store is addressed with both indices plus one. PlayerController::WriteRecord adds
        // the same one when it writes, so the two places must change together.
        currentData = store->LoadSaveData(CharacterManager::CurrentCharacterIndex() + 1,
                                          CharacterManager::CurrentCharacterPackIndex() + 1);
    }
    if (PlayerController* player = GameManager::Player()) {
        // The list holds the cubes of the model that was open before. It has to be emptied before
        // CheckSaveData, which fills it again for this model.
        player->coloredObject.clear();
        player->coloredObjectCount = 0;
    }
}

void Model::StartNextRecord() {
    // The record is copied out before pop_back destroys it. Popping before the start also means
    // that an empty stack tells the running task that its group is the last one.
    const SettingCubeCoroutine next = corroutine.back();
    corroutine.pop_back();
    StartCoroutine(SettingEachCube(next.child.Get(), next.fromCubeIndex, next.toCubeIndex, next.isLastCall));
}

// A group of 450 children at 200 per batch runs [0, 200), [200, 400) and, because 600 is past the
// end, [400, 450) as the last call, after which the next record is started. The batch size must be
// above zero, or the next bound would never pass the child count.
engine::Task Model::SettingEachCube(engine::Node* currentColor, int fromChildIndex, int toChildIndex,
                                    bool isLastCall) {
    // The raw pointer may dangle after the wait, so the group is looked up again through a handle
    // each time it is used.
    const engine::Handle<engine::Node> group(currentColor);
    co_await engine::WaitForSeconds{delayTime};
    // A group destroyed meanwhile counts as empty, so the set-up still finishes.
    for (int i = fromChildIndex; i < toChildIndex && i < ChildCount(group.Get()); ++i) {
        PrefetchChild(group.Get(), i);
        // Level-of-detail and block nodes among the children have no CubeController and are passed
        // over.
        if (auto* cube = group->GetChild(static_cast<std::size_t>(i))->GetComponent<CubeController>()) {
            cube->InitialSetting();
        }
    }
    const int next = toChildIndex + numberOfCubeEachSetting;
    const int count = ChildCount(group.Get());
    if (next <= count) {
        StartCoroutine(SettingEachCube(group.Get(), toChildIndex, next, false));
    } else if (!isLastCall) {
        StartCoroutine(SettingEachCube(group.Get(), toChildIndex, count, true));
    } else if (corroutine.empty()) {
        corroutine.clear();
        StartGame();
        StopAllCoroutines();
    } else {
        StartNextRecord();
    }
}

void Model::StartGame() {
    CharacterSelectManager::hasSelect = false;
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr) {
        engine::Log::Warning("Model ready, but there is no game manager to start the game");
        return;
    }
    manager->FinishLoading();
    PlayerController* player = GameManager::Player();
    // A game that is already in the Playing state is resumed, and ContinuePlaying hides the
    // loading panel itself. In other states the panel is hidden here before the manager starts the
    // game.
    if (manager->GetGameState() == GameState::Playing) {
        if (player != nullptr) {
            player->ContinuePlaying();
        }
        return;
    }
    if (player != nullptr) {
        if (LoadingUIController* loading = player->loadingUIController.Get()) {
            loading->Hide();
        }
    }
    manager->StartGame();
}

void Model::SaveDataBottomCube(const std::vector<ColoredObjectIndex>& list) {
    coloredBotCubeIndex = list;
}

// Both indices may come from saved data, so both are checked and a bad pair gives null. A valid
// pair can still name a node that is no cube, which is why callers also test for a CubeController.
engine::Node* Model::CubeAt(int group, int cube) const {
    const engine::Node& root = *GetNode();
    if (group < 0 || group >= ChildCount(&root)) {
        return nullptr;
    }
    const engine::Node* parent = root.GetChild(static_cast<std::size_t>(group));
    if (cube < 0 || cube >= ChildCount(parent)) {
        return nullptr;
    }
    return parent->GetChild(static_cast<std::size_t>(cube));
}

void Model::CheckSaveData() {
    // A record without a colour list counts as no record and is replaced by a fresh one.
    if (currentData && currentData->listColorObject) {
        HandleLastSaveData();
        return;
    }
    CreateNewSaveData();
    if (GameManager::Instance == nullptr || !GameManager::Instance->assistBottomPainting) {
        return;
    }
    PaintBottomCubes(GameManager::Player());
    // A fresh record is written at once only when there are bottom cubes to paint; otherwise it
    // holds no progress worth a save.
    if (!coloredBotCubeIndex.empty()) {
        if (PlayerController* player = GameManager::Player()) {
            player->SaveGame();
        }
    }
}

// Follows the steps of painting by hand: show the cube, take it off its group's list, add it to
// the player's replay list and record the pair. It needs the record made by CreateNewSaveData,
// since listColoredObjectIndex is used without a check.
void Model::PaintBottomCubes(PlayerController* player) {
    for (const ColoredObjectIndex& pair : coloredBotCubeIndex) {
        engine::Node* node = CubeAt(pair.parentSiblingIndex, pair.currentSiblingIndex);
        auto* cube = node ? node->GetComponent<CubeController>() : nullptr;
        if (cube == nullptr) {
            // The converter's pairs are trusted, but a wrong one must not take the game down.
            engine::Log::Warning(engine::Format("Bottom cube ({0}, {1}) is not in the model; skipped",
                                                pair.parentSiblingIndex, pair.currentSiblingIndex));
            continue;
        }
        cube->ActiveObject();
        if (auto* group = node->Parent()->GetComponent<ColorController>()) {
            group->RemoveFromList(node, false, true);
        }
        if (player != nullptr) {
            player->coloredObject.emplace_back(node);
            player->coloredObjectCount = static_cast<int>(player->coloredObject.size());
        }
        currentData->listColoredObjectIndex->push_back(pair);
    }
}

void Model::CreateNewSaveData() {
    currentData = std::make_shared<JsonData>();
    const engine::Node& root = *GetNode();
    currentData->listColorObject.emplace();
    currentData->listColorObject->reserve(root.ChildCount());
    currentData->listColoredObjectIndex.emplace();
    // The ground quad gets an entry too, so entry i always matches root child i: five groups and
    // the ground make six entries.
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        currentData->listColorObject->emplace_back(std::vector<int>(), static_cast<int>(i),
                                                   engine::Color::Clear());
    }
}

// The caller must have checked that listColorObject is set. Four entries for six children gain
// entries 4 and 5, while a record with more entries than children is left as it is.
void Model::PadSaveData() {
    const engine::Node& root = *GetNode();
    if (!currentData->listColoredObjectIndex) {
        currentData->listColoredObjectIndex.emplace();
    }
    auto& entries = *currentData->listColorObject;
    if (entries.size() >= root.ChildCount()) {
        return;
    }
    // A record from an older asset with fewer groups: without an entry a group's painting
    // would not be recorded, and its cubes would come back unpainted every time. (A record
    // with no entries at all holds nothing to apply and is padded without a word.)
    if (!entries.empty()) {
        engine::Log::Warning(
            engine::Format("The save record has {0} entries for the model's {1} children; "
                           "the missing ones start unpainted",
                           entries.size(), root.ChildCount()));
    }
    for (std::size_t i = entries.size(); i < root.ChildCount(); ++i) {
        entries.emplace_back(std::vector<int>(), static_cast<int>(i), engine::Color::Clear());
    }
}

void Model::HandleLastSaveData() {
    PlayerController* player = GameManager::Player();
    const engine::Node& root = *GetNode();
    // Padding comes first because both lists are read through plain dereferences further down.
    PadSaveData();
    if (currentData->listColoredObjectIndex) {
        for (const ColoredObjectIndex& pair : *currentData->listColoredObjectIndex) {
            engine::Node* node = CubeAt(pair.parentSiblingIndex, pair.currentSiblingIndex);
            if (node == nullptr) {
                engine::Log::Warning("Warning missing cube index");
                continue;
            }
            if (auto* cube = node->GetComponent<CubeController>()) {
                cube->hasColored = true;
            }
            if (player != nullptr) {
                // The saved pairs are in painting order, and this list keeps it, so a replay after
                // a restart follows the same order.
                player->coloredObject.emplace_back(node);
                player->coloredObjectCount = static_cast<int>(player->coloredObject.size());
            }
        }
    }
    const auto& entries = *currentData->listColorObject;
    // The last entry stands for the ground quad and is not applied. Writing i + 1 < size also
    // keeps an empty list from wrapping around, as size() - 1 would in unsigned arithmetic.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        if (i >= root.ChildCount()) {
            engine::Log::Warning("Missing cube object");
            continue;
        }
        if (auto* group = root.GetChild(i)->GetComponent<ColorController>()) {
            group->LoadData(entries[i]);
        }
    }
}

}  // namespace Kelvane
