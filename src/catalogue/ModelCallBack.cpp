/*
 * Binds a pooled list cell to one model and carries out its taps, its deletion and its picture
 * changes. ScrollCellPlaced must run before ScrollCellIndex, because the list key decides how an
 * index becomes a pack and model pair. That pair then drives the thumbnail request, the name, the
 * lock and everything a tap does. SelectModel stores the pair as the current selection and hands
 * over to PlayerController, while DeleteThisModel only asks, and Unlock does the deleting.
 */
#include "catalogue/ModelCallBack.h"

#include "ads/PopUpController.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/InitOnStart.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/LoadingUIController.h"
#include "painting/PlayerController.h"
#include "persistence/DataController.h"
#include "sound/SoundManager.h"

namespace Kelvane {

namespace {

constexpr float kUpdateSpriteDelay = 0.1f;

void PlayButtonSound() {
    if (SoundManager* sounds = SoundManager::Instance; sounds != nullptr && sounds->button.clip) {
        sounds->PlaySound(sounds->button, false, true, 1);
    }
}

void RemoveIfPresent(const std::string& path) {
    if (engine::FileSystem::Exists(path)) {
        engine::FileSystem::Remove(path);
    }
}

}  // namespace

void ModelCallBack::RemapReferences(const engine::CloneMap& map) {
    modelImg = map.Map(modelImg);
    deleteBtn = map.Map(deleteBtn);
    lockImg = map.Map(lockImg);
    nameText = map.Map(nameText);
    btnComponent = map.Map(btnComponent);
}

void ModelCallBack::Awake() {
    if (engine::Button* button = deleteBtn.Get()) {
        // Removing the handler first keeps it subscribed once even if Awake runs again, so one tap
        // opens one confirmation.
        button->onClick.Unsubscribe(this, &ModelCallBack::DeleteThisModel);
        button->onClick.Subscribe(this, &ModelCallBack::DeleteThisModel);
    }
}

// Makes the same bounds checks as CharacterManager::CurrentModel, but for this cell's own pair
// instead of the stored selection. The pointer leads into the pack's vector and should not be
// kept.
const ModelInPack* ModelCallBack::Model() const {
    const CharacterManager* manager = CharacterManager::Instance;
    if (manager == nullptr || thisPackIndex < 0 ||
        static_cast<std::size_t>(thisPackIndex) >= manager->characterPacks.size()) {
        return nullptr;
    }
    const auto& models = manager->characterPacks[static_cast<std::size_t>(thisPackIndex)].charactersInPack;
    if (thisModelIndex < 0 || static_cast<std::size_t>(thisModelIndex) >= models.size()) {
        return nullptr;
    }
    return &models[static_cast<std::size_t>(thisModelIndex)];
}

void ModelCallBack::ScrollCellPlaced(engine::ScrollList& list) {
    if (const auto* init = list.GetNode()->GetComponent<InitOnStart>()) {
        packIndex = init->packIndex;
    }
}

void ModelCallBack::ScrollCellIndex(int btnIndex) {
    if (engine::Button* button = btnComponent.Get()) {
        engine::Handle<ModelCallBack> self = this;
        // A pooled cell is bound many times; without the clearing, each binding would add another
        // pair of handlers and one tap would play the sound several times.
        button->onClick.Clear();
        button->onClick.Subscribe([self] {
            if (ModelCallBack* cell = self.Get()) {
                cell->SelectModel();
            }
        });
        button->onClick.Subscribe([] { PlayButtonSound(); });
    }
    if (modelImg) {
        // In a pack list the key is the pack and the cell index is the model: key 2 and index 5
        // show model 5 of pack 2.
        if (packIndex >= 0) {
            thisPackIndex = packIndex;
            thisModelIndex = btnIndex;
        } else if (packIndex == InitOnStart::kColoredModels) {
            ShowDeleteButton(true);
            const PlayerController* player = GameManager::Player();
            if (player != nullptr && btnIndex >= 0 &&
                static_cast<std::size_t>(btnIndex) < player->modelColoreds.size()) {
                const ModelColored& model = player->modelColoreds[static_cast<std::size_t>(btnIndex)];
                thisPackIndex = model.packIndex;
                thisModelIndex = model.modelIndex;
            }
        } else if (packIndex == InitOnStart::kAllModels) {
            // The cursor has to be copied before CreateCell, which moves it on for a new index and
            // overwrites the cell's pair only for one it already knows.
            thisPackIndex = CharacterSelectManager::currentPackIndex;
            thisModelIndex = CharacterSelectManager::currentModeIndex;
            if (CharacterSelectManager* manager = CharacterSelectManager::Instance) {
                manager->CreateCell(*this, btnIndex);
            }
        }
    }
    // Must come after the pair is settled, since the request is made for thisPackIndex and
    // thisModelIndex.
    StartUpdateSprite();
    const ModelInPack* model = Model();
    if (engine::Text* label = nameText.Get()) {
        label->text = model != nullptr ? model->modelName : std::string();
    }
    SetUnlocked(model != nullptr && model->IsUnlocked());
}

void ModelCallBack::SetUnlocked(bool unlocked) {
    hasUnlock = unlocked;
    if (engine::Image* lock = lockImg.Get()) {
        lock->GetNode()->SetActive(!unlocked);
    }
}

void ModelCallBack::ShowDeleteButton(bool shown) {
    if (engine::Button* button = deleteBtn.Get()) {
        button->GetNode()->SetActive(shown);
    }
}

// Clears what the previous list left behind. ScrollCellIndex shows the delete button for the
// coloured list but never hides it, so without this a reused cell could keep the button in another
// list. The key returns to 0, which reads as the first pack until ScrollCellPlaced sets it again.
void ModelCallBack::Reset() {
    packIndex = 0;
    thisModelIndex = 0;
    thisPackIndex = 0;
    hasUnlock = false;
    ShowDeleteButton(false);
}

void ModelCallBack::StartUpdateSprite() {
    if (PlayerController* player = GameManager::Player()) {
        player->StartGetSprite(thisPackIndex, thisModelIndex, GetNode());
    }
}

void ModelCallBack::UpdateSprite() {
    // The pair is read when the delay ends, so a cell bound to another model in the meantime asks
    // for the new one's picture.
    Invoke("StartUpdateSprite", kUpdateSpriteDelay, [this] { StartUpdateSprite(); });
}

void ModelCallBack::SelectModel() {
    if (CharacterSelectManager::hasSelect) {
        return;
    }
    GameManager* game = GameManager::Instance;
    // A locked cell returns from this branch without setting hasSelect, so other cells still
    // respond to taps.
    if (!hasUnlock) {
        PopUpController* popup = PopUpController::Instance;
        const ModelInPack* model = Model();
        if (popup == nullptr || model == nullptr) {
            engine::Log::Info("The model stays locked: there is no unlock popup");
            return;
        }
        popup->ShowPopUpUnlock(true, model->modelName, GetNode(), PopupType::Unlock);
        popup->SetMassage(game != nullptr ? game->unlockModelMessage : std::string());
        return;
    }
    PlayerController* player = GameManager::Player();
    if (player == nullptr || game == nullptr) {
        engine::Log::Warning("No model opens: there is no painting controller");
        return;
    }
    if (CharacterSelectManager* manager = CharacterSelectManager::Instance) {
        // Remembered so that UpdateCurrentBtnTexture can later put the new capture on this cell.
        manager->currentModelBtn = GetNode();
    }
    if (LoadingUIController* loading = player->loadingUIController.Get()) {
        loading->Show();
    }
    game->Loading();
    // Set only after the checks above have passed; set earlier, a return without opening a model
    // would leave the cells ignoring taps.
    CharacterSelectManager::hasSelect = true;
    // A match does not prove that the model is open: on a first run the stored pair reads (0,0),
    // which already equals the first cell. hasCreateModel therefore decides between continuing and
    // creating.
    if (thisModelIndex == CharacterManager::CurrentCharacterIndex() &&
        thisPackIndex == CharacterManager::CurrentCharacterPackIndex()) {
        if (player->hasCreateModel) {
            player->ContinuePlaying();
        } else {
            player->CreateModel();
        }
        return;
    }
    if (thisPackIndex != CharacterManager::CurrentCharacterPackIndex()) {
        CharacterManager::SetCurrentCharacterPackIndex(thisPackIndex);
    }
    // Both indices are stored before the player is called, as neither call below is passed the
    // pair.
    CharacterManager::SetCurrentCharacterIndex(thisModelIndex);
    if (player->hasCreateModel) {
        player->ChangeModel();
    } else {
        player->CreateModel();
    }
}

void ModelCallBack::DeleteThisModel() {
    PopUpController* popup = PopUpController::Instance;
    if (popup == nullptr) {
        engine::Log::Info("The progress is kept: there is no delete popup");
        return;
    }
    popup->ShowPopUp(true, GetNode(), GetNode(), PopupType::Delete);
    popup->SetMassage(GameManager::Instance != nullptr ? GameManager::Instance->deleteModelMessage
                                                       : std::string());
}

// Runs once the player has confirmed. The open model goes first, then the thumbnail, the save and
// its backup, and finally the cell pictures are put back. It returns true even if there were no
// files to remove.
bool ModelCallBack::Unlock() {
    PlayerController* player = GameManager::Player();
    if (engine::Node* model = PlayerController::currentModel.Get()) {
        engine::DestroyImmediate(model);
        PlayerController::currentModel.Reset();
        if (player != nullptr) {
            // With this false, the next tap on the current model takes the CreateModel path in
            // SelectModel instead of continuing with a destroyed node.
            player->hasCreateModel = false;
            player->hasDelete = true;
        }
    }
    ShowDeleteButton(false);
    RemoveIfPresent(ThumbnailReadPath(thisPackIndex, thisModelIndex));
    // This call takes one-based numbers with the model first, while the thumbnail path takes
    // zero-based indices with the pack first. Pack 1, model 4 becomes (5, 2) here.
    if (const auto save = DataController::GetSaveDataFilePath(thisModelIndex + 1, thisPackIndex + 1)) {
        RemoveIfPresent(*save);
        // The kept previous version too: a later damaged save must not bring back what the
        // player deleted.
        RemoveIfPresent(JsonData::BackupPath(*save));
    }
    if (player != nullptr) {
        const ModelInPack* model = Model();
        // With the progress gone, the picture shipped with the model is passed on, or null if none
        // is configured.
        player->ChangeSpriteByIndex(thisPackIndex, thisModelIndex,
                                    model != nullptr ? model->screenShot : nullptr, true);
    }
    return true;
}

void ModelCallBack::ChangeBtnTexture(const engine::TexturePtr& texture) {
    if (!texture) {
        return;
    }
    if (packIndex == InitOnStart::kColoredModels) {
        ShowDeleteButton(true);
    }
    // One sprite is made and used both for this cell and for the call that passes it on by index.
    engine::SpritePtr sprite = engine::Sprite::Create(texture);
    if (engine::Image* image = modelImg.Get()) {
        image->sprite = sprite;
    }
    if (PlayerController* player = GameManager::Player()) {
        player->ChangeSpriteByIndex(thisPackIndex, thisModelIndex, sprite, false);
    }
}

}  // namespace Kelvane
