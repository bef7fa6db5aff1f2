/*
 * Runs one modal popup whose waiting state is nothing more than two subscriptions to AdDisplayer's
 * static unlock events. Opening it stores the target and picks the buttons, Unlock subscribes and
 * requests an ad, and the event handler grants the reward to the stored target. Completion, skip,
 * deletion and plain closing all end in HidePopUp, which unsubscribes. OnDestroy unsubscribes too,
 * because the static events outlive the component.
 */
#include "ads/PopUpController.h"

#include "ads/AdDisplayer.h"
#include "ads/UnlockAction.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelCallBack.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kelvane {

void PopUpController::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(Instance->GetNode());
    }
    // Assigned after the older node is destroyed, because that instance's OnDestroy resets
    // Instance to null when it still points to itself.
    Instance = this;
}

void PopUpController::OnDestroy() {
    StopWaiting();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void PopUpController::RemapReferences(const engine::CloneMap& map) {
    // The list holds pointers so that one loop can rewrite the handles in place. A node handle
    // added to the class has to be added here as well.
    for (auto* node : {&container, &btnUnlock, &btnBlock, &delteBtn, &objectPopUp, &currentBtn}) {
        *node = map.Map(*node);
    }
    messageText = map.Map(messageText);
}

void PopUpController::Start() {
    HidePopUp();
}

void PopUpController::Update() {
    engine::Node* node = btnUnlock.Get();
    // A missing node and a node without a Button both end up as null, and the frame then changes
    // nothing.
    if (auto* button = node != nullptr ? node->GetComponent<engine::Button>() : nullptr) {
        button->interactable = AdDisplayer::Instance != nullptr && AdDisplayer::Instance->CanShowRewardedAd();
    }
}

void PopUpController::ShowPopUp(bool canUnlock, engine::Node* popUpObject, engine::Node* cell,
                                PopupType type) {
    isUnlockModel = false;
    currentBtn = cell;
    objectPopUp = popUpObject;
    Open(canUnlock, type);
}

void PopUpController::ShowPopUpUnlock(bool canUnlock, const std::string& objectName, engine::Node* cell,
                                      PopupType type) {
    isUnlockModel = true;
    currentBtn = cell;
    objectPopUpName = objectName;
    Open(canUnlock, type);
}

// Each branch sets all three buttons, since the previous opening may have left a different
// combination active. A deletion ignores canUnlock.
void PopUpController::Open(bool canUnlock, PopupType type) {
    if (type == PopupType::Delete) {
        SetActive(btnBlock, false);
        SetActive(btnUnlock, false);
        SetActive(delteBtn, true);
    } else {
        SetActive(btnUnlock, canUnlock);
        SetActive(btnBlock, !canUnlock);
        SetActive(delteBtn, false);
    }
    SetActive(container, true);
}

void PopUpController::SetMassage(const std::string& message) {
    if (engine::Text* text = messageText.Get()) {
        text->text = message;
    }
}

void PopUpController::Unlock() {
    AdDisplayer* ads = AdDisplayer::Instance;
    if (ads == nullptr || !ads->CanShowRewardedAd()) {
        return;
    }
    // Waiting before asking: an advert whose outcome arrives inside the request still finds
    // the popup listening.
    StopWaiting();
    // The StopWaiting just above removes the pair left by an earlier press, so pressing again
    // while waiting does not add a second one.
    AdDisplayer::CompleteRewardedAdToUnlock.Subscribe(this, &PopUpController::OnCompleteRewardedToUnlock);
    AdDisplayer::SkipRewardedAdToUnlock.Subscribe(this, &PopUpController::OnSkipRewardedToUnlock);
    ads->ShowRewardedAdToUnlock();
}

// Also runs when nothing is subscribed, for example from Start through HidePopUp, so it relies on
// Unsubscribe accepting an absent handler.
void PopUpController::StopWaiting() {
    AdDisplayer::CompleteRewardedAdToUnlock.Unsubscribe(this, &PopUpController::OnCompleteRewardedToUnlock);
    AdDisplayer::SkipRewardedAdToUnlock.Unsubscribe(this, &PopUpController::OnSkipRewardedToUnlock);
}

void PopUpController::OnCompleteRewardedToUnlock() {
    // Ends in HidePopUp, so the handlers are already unsubscribed while the event is still being
    // raised; the call after it finds nothing left to remove.
    ActiveUnlock();
    StopWaiting();
}

void PopUpController::OnSkipRewardedToUnlock() {
    HidePopUp();
    StopWaiting();
}

void PopUpController::ActiveUnlock() {
    if (!isUnlockModel) {
        engine::Node* target = objectPopUp.Get();
        // If the node is gone or carries no UnlockAction, no refill runs, yet the popup still
        // closes below.
        if (UnlockAction* action = target != nullptr ? target->GetComponent<UnlockAction>() : nullptr) {
            action->Unlock();
        }
    }
    if (engine::Node* cellNode = currentBtn.Get()) {
        if (auto* cell = cellNode->GetComponent<ModelCallBack>()) {
            cell->SetUnlocked(true);
            if (CharacterSelectManager* screen = CharacterSelectManager::Instance) {
                // The pressed cell is marked directly; the pack and model indices let the
                // selection screen update the related cells.
                screen->UnlockRelativeModelCell(cell->thisPackIndex, cell->thisModelIndex);
            }
        }
        engine::Preferences::SetInt(objectPopUpName, 1);
    }
    HidePopUp();
}

void PopUpController::Delete() {
    ActiveDelete();
}

void PopUpController::ActiveDelete() {
    engine::Node* cellNode = currentBtn.Get();
    if (auto* cell = cellNode != nullptr ? cellNode->GetComponent<ModelCallBack>() : nullptr) {
        // For a catalogue cell this action is the confirmed deletion; what unlocks a cell is
        // SetUnlocked, used in ActiveUnlock.
        cell->Unlock();
    }
    HidePopUp();
}

void PopUpController::HidePopUp() {
    // An outcome that arrives after the popup closed grants nothing, so a late one never
    // rewards the target of a popup opened since.
    StopWaiting();
    SetActive(container, false);
}

}  // namespace Kelvane
