/*
 * Builds the catalogue's lists at start and afterwards applies changes to the cells that show a
 * given model. Start creates the lists from two templates, gives each its key through InitOnStart
 * and records them in modelScrollTab or coloredObjectTab. As the all-models list binds its cells,
 * CreateCell hands out models by a cursor and remembers each result. Later calls switch between
 * the model and coloured views, or find a model's cells through the recorded lists to change their
 * lock or picture. The cursor, the shown list and hasSelect are static, so they outlive one
 * instance of the screen.
 */
#include "catalogue/CharacterSelectManager.h"

#include "catalogue/CharacterManager.h"
#include "catalogue/InitOnStart.h"
#include "catalogue/ModelCallBack.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "painting/PlayerController.h"

namespace Kelvane {

void CharacterSelectManager::Awake() {
    if (Instance != nullptr && Instance != this) {
        // Here the newcomer wins, unlike in CharacterManager. Instance is assigned only after the
        // older node is destroyed, and OnDestroy clears it only for its own component, so the
        // older screen cannot wipe out the new registration.
        engine::DestroyImmediate(Instance->GetNode());
    }
    Instance = this;
}

void CharacterSelectManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void CharacterSelectManager::RemapReferences(const engine::CloneMap& map) {
    for (auto* node : {&packCroll, &currentModelBtn, &coloredObjectTab, &selectBar, &allModelScroll}) {
        *node = map.Map(*node);
    }
    for (auto& [key, list] : modelScrollTab) {
        list = map.Map(list);
    }
    allImg = map.Map(allImg);
    coloredImg = map.Map(coloredImg);
}

engine::Node* CharacterSelectManager::MakeList(const engine::Node& prefab, int key, bool isAllTab,
                                               bool shown) {
    engine::Node* list = GetScene()->Instantiate(prefab, GetNode());
    // Kept inactive while it is set up, so that InitOnStart::Start cannot run with the default key
    // and flag.
    list->SetActive(false);
    InitOnStart* init = list->GetComponent<InitOnStart>();
    // A template without the component gets one, which lets Start use GetComponent<InitOnStart>()
    // on the result without a null check.
    if (init == nullptr) {
        init = list->AddComponent<InitOnStart>();
    }
    init->packIndex = key;
    init->isAllTab = isAllTab;
    list->SetActive(shown);
    return list;
}

void CharacterSelectManager::Start() {
    if (engine::Image* image = allImg.Get()) {
        image->sprite = allActive;
    }
    if (engine::Image* image = coloredImg.Get()) {
        image->sprite = coloredInActive;
    }
    const CharacterManager* manager = CharacterManager::Instance;
    const std::vector<CharacterPack> noPacks;
    const std::vector<CharacterPack>& packs = manager != nullptr ? manager->characterPacks : noPacks;
    // The cursor starts in pack 0, so its model count is that of the first pack.
    currentModelCount = packs.empty() ? 0 : static_cast<int>(packs.front().charactersInPack.size());
    currentPackCount = static_cast<int>(packs.size());
    // The cursor belongs to this screen's all-models list; a reloaded scene starts a new one.
    currentPackIndex = 0;
    currentModeIndex = 0;
    allTabModelCells.clear();
    modelScrollTab.clear();
    // The cursor and maps are already reset at this point, so without templates the later lookups
    // find no lists and change nothing.
    if (!modelScrollPrefab || !coloredScrollPrefab) {
        engine::Log::Error("The catalogue has no list templates; its lists are not built");
        return;
    }
    // The all-models list takes its count before its first frame, so it is set before the
    // list is shown.
    int models = 0;
    for (const CharacterPack& pack : packs) {
        // Packs of 2 and 3 models give one list of 5 cells.
        models += static_cast<int>(pack.charactersInPack.size());
    }
    engine::Node* all = MakeList(*modelScrollPrefab, InitOnStart::kAllModels, true, false);
    all->GetComponent<InitOnStart>()->totalCount = models;
    all->SetActive(true);
    currentModelTabObject = all;
    modelScrollTab[InitOnStart::kAllModels] = all;
    allModelScroll = all;
    for (int i = 0; i < currentPackCount; ++i) {
        modelScrollTab[i] = MakeList(*modelScrollPrefab, i, false, false);
    }
    // isAllTab is true here as well, although this is not the all-models list: it stops
    // InitOnStart from counting by key, and key -2 fits no pack and would give 0 cells.
    engine::Node* colored = MakeList(*coloredScrollPrefab, InitOnStart::kColoredModels, true, false);
    colored->SetName("ColoredObjectTab");
    PlayerController* player = GameManager::Player();
    colored->GetComponent<InitOnStart>()->totalCount =
        player != nullptr ? static_cast<int>(player->modelColoreds.size()) : 0;
    coloredObjectTab = colored;
    if (player != nullptr) {
        player->coloredObjectTab = colored;
    }
    if (engine::Node* bar = selectBar.Get()) {
        bar->SetAsLastSibling();
    }
    if (engine::Node* tabs = packCroll.Get()) {
        tabs->SetAsLastSibling();
    }
}

// A new index takes the cursor's pair, which the caller has already copied into the cell, and then
// moves the cursor on. With packs of 2 and 3 models, index 0 records (0,0), index 1 records (0,1)
// and moves to pack 1, and index 2 records (1,0). At the last model of the last pack the cursor
// stays where it is.
void CharacterSelectManager::CreateCell(ModelCallBack& cell, int btnIndex) {
    // Scrolling back binds a known index again when the cursor has already moved on, so the
    // remembered pair replaces the one the cell was given.
    if (const auto found = allTabModelCells.find(btnIndex); found != allTabModelCells.end()) {
        cell.thisModelIndex = found->second.modelIndex;
        cell.thisPackIndex = found->second.packIndex;
        return;
    }
    allTabModelCells[btnIndex] = ModelColored{currentPackIndex, currentModeIndex};
    if (currentModeIndex < currentModelCount - 1) {
        ++currentModeIndex;
    } else if (currentPackIndex < currentPackCount - 1) {
        ++currentPackIndex;
        currentModeIndex = 0;
        const CharacterManager* manager = CharacterManager::Instance;
        currentModelCount =
            manager != nullptr && static_cast<std::size_t>(currentPackIndex) < manager->characterPacks.size()
                ? static_cast<int>(manager->characterPacks[static_cast<std::size_t>(currentPackIndex)]
                                       .charactersInPack.size())
                : 0;
    }
}

// Going back shows whichever list currentModelTabObject names, which need not be the all-models
// one. The button pictures are left to SwitchTab, so a full change of view needs both calls.
void CharacterSelectManager::ShowColoredObject(bool isShow) {
    SetActive(coloredObjectTab, isShow);
    SetActive(currentModelTabObject, !isShow);
    SetActive(packCroll, !isShow);
}

void CharacterSelectManager::SwitchTab(bool isAll) {
    if (engine::Image* image = allImg.Get()) {
        image->sprite = isAll ? allActive : allInActive;
    }
    if (engine::Image* image = coloredImg.Get()) {
        image->sprite = isAll ? coloredInActive : coloredActive;
    }
}

void CharacterSelectManager::UpdateCurrentBtnTexture() {
    engine::Node* node = currentModelBtn.Get();
    ModelCallBack* cell = node != nullptr ? node->GetComponent<ModelCallBack>() : nullptr;
    // Nothing happens until a model has been opened from a cell and a capture exists.
    if (cell == nullptr || !currentTexture) {
        return;
    }
    cell->ChangeBtnTexture(currentTexture);
}

// Runs `change` on at most one cell in each of three lists: the model's pack list, the all-models
// list and the coloured list. A model without a cell at the moment is skipped; ScrollCellIndex
// works out its lock state and asks for its picture when it is next bound.
template <class Change>
void CharacterSelectManager::ForEachListedCell(int packIndex, int modelIndex, Change change) {
    engine::Node* lists[3] = {nullptr, nullptr, coloredObjectTab.Get()};
    if (const auto found = modelScrollTab.find(packIndex); found != modelScrollTab.end()) {
        lists[0] = found->second.Get();
    }
    if (const auto found = modelScrollTab.find(InitOnStart::kAllModels); found != modelScrollTab.end()) {
        lists[1] = found->second.Get();
    }
    for (engine::Node* list : lists) {
        if (list == nullptr || list->ChildCount() == 0) {
            continue;
        }
        // The first child is the container whose children are the cells.
        const engine::Node* content = list->GetChild(0);
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            auto* cell = content->GetChild(i)->GetComponent<ModelCallBack>();
            // Compares the model the cell shows, not its packIndex, which is the list's key and is
            // negative in the all-models and coloured lists.
            if (cell != nullptr && cell->thisPackIndex == packIndex && cell->thisModelIndex == modelIndex) {
                change(*cell);
                break;
            }
        }
    }
}

void CharacterSelectManager::UnlockRelativeModelCell(int packIndex, int modelIndex) {
    ForEachListedCell(packIndex, modelIndex, [](ModelCallBack& cell) { cell.SetUnlocked(true); });
}

void CharacterSelectManager::ChangeSpriteRelativeModelCell(int packIndex, int modelIndex,
                                                           const engine::SpritePtr& newSprite) {
    // Only images change here; what a tap does depends on hasUnlock, which SetUnlocked sets.
    ForEachListedCell(packIndex, modelIndex, [&newSprite](ModelCallBack& cell) {
        if (engine::Image* image = cell.modelImg.Get()) {
            image->sprite = newSprite;
        }
        if (engine::Image* lock = cell.lockImg.Get()) {
            lock->GetNode()->SetActive(false);
        }
    });
}

}  // namespace Kelvane
