#pragma once
// The game's one modal popup: watch a rewarded ad to unlock a locked model (or to refill an
// empty booster), or confirm the deletion of a model's progress.
//
//   hidden ──ShowPopUp / ShowPopUpUnlock──▶ shown
//   shown ──Unlock (watch-ad button, an ad ready)──▶ waiting for the ad's outcome (still
//           shown); the popup listens before it asks, so an outcome raised inside the
//           request is not lost
//   waiting ──CompleteRewardedAdToUnlock──▶ ActiveUnlock, hidden
//   waiting ──SkipRewardedAdToUnlock──▶ hidden, nothing granted
//   shown ──Delete──▶ the cell's UnlockAction deletes the progress, hidden
//   shown or waiting ──HidePopUp (close button, back key)──▶ hidden, no longer waiting
// The unlock-event subscriptions exist only while waiting, so an outcome that arrives after
// the popup closed grants nothing. A model unlock writes 1 under the model's name in the
// preferences store, which persists on its own. Every frame the watch-ad button is
// interactable exactly when a rewarded ad is ready.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
}

namespace Kelvane {

enum class PopupType { Unlock = 0, Delete = 1 };

class PopUpController final : public engine::ComponentT<PopUpController> {
public:
    static inline PopUpController* Instance = nullptr;

    engine::Handle<engine::Node> container;  // the popup
    engine::Handle<engine::Text> messageText;
    engine::Handle<engine::Node> btnUnlock;  // the watch-ad button
    engine::Handle<engine::Node> btnBlock;   // shown in its place when unlocking is not offered
    engine::Handle<engine::Node> delteBtn;   // the confirm-deletion button
    // Booster refill: the node whose UnlockAction runs after the ad.
    engine::Handle<engine::Node> objectPopUp;
    // Model unlock: the model's name, also its unlock preference key.
    std::string objectPopUpName;
    bool isUnlockModel = false;
    engine::Handle<engine::Node> currentBtn;  // the catalogue cell the popup is about

    void ShowPopUp(bool canUnlock, engine::Node* objectPopUp, engine::Node* currentBtn, PopupType type);
    void ShowPopUpUnlock(bool canUnlock, const std::string& objectName, engine::Node* currentBtn,
                         PopupType type);
    void SetMassage(const std::string& message);
    // The watch-ad button: asks for an unlock ad and waits for its outcome.
    void Unlock();
    // The confirm-deletion button.
    void Delete();
    void HidePopUp();
    void OnCompleteRewardedToUnlock();
    void OnSkipRewardedToUnlock();
    // What a watched unlock ad grants: the booster refill, or the model unlocked in every list.
    void ActiveUnlock();
    void ActiveDelete();

    // A newcomer replaces an older instance, whose node is destroyed at once.
    void Awake() override;
    // The popup is hidden before its first frame.
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Open(bool canUnlock, PopupType type);
    void StopWaiting();
};

}  // namespace Kelvane
