#include "game/BackKey.h"

#include <functional>
#include <vector>

#include "ads/PopUpController.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiWalk.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

struct Closable {
    const engine::Node* node;
    std::function<void()> close;
};

// Every panel and popup the back key can close, shown or not.
std::vector<Closable> ClosablePanels() {
    std::vector<Closable> panels;
    if (PopUpController* popup = PopUpController::Instance) {
        panels.push_back({popup->container.Get(), [popup] { popup->HidePopUp(); }});
    }
    PlayerController* player = GameManager::Player();
    if (player == nullptr) {
        return panels;
    }
    panels.push_back({player->colorScrollView.Get(), [player] { player->ShowColorScroll(false); }});
    const engine::Node* flowNode = player->UIManager.Get();
    UIManager* flow = flowNode != nullptr ? flowNode->GetComponent<UIManager>() : nullptr;
    if (flow != nullptr) {
        panels.push_back({flow->settingsUI.Get(), [flow] { flow->HideSettingsUI(); }});
        panels.push_back({flow->rewardUI.Get(), [flow] { flow->HideRewardUI(); }});
        // The share panel closes its alert first and holds the key while a GIF is made or sent.
        panels.push_back({flow->shareUI.Get(), [flow] { flow->BackOnShareUI(); }});
        panels.push_back(
            {flow->characterSelectionUI.Get(), [flow] { flow->CloseCharacterSelectionScene(); }});
    }
    return panels;
}

// The shown panel drawn last (on top), found in the interface's painter's order; null when
// none is shown.
const Closable* TopmostShown(const std::vector<Closable>& panels) {
    const Closable* top = nullptr;
    for (const engine::Canvas* canvas : engine::Canvas::Active()) {
        engine::WalkCanvas(*canvas, [&](const engine::UiVisit& visit) {
            for (const Closable& panel : panels) {
                if (panel.node == &visit.node) {
                    top = &panel;
                }
            }
        });
    }
    return top;
}

}  // namespace

BackKey::Outcome BackKey::Press() {
    const std::vector<Closable> panels = ClosablePanels();
    if (const Closable* top = TopmostShown(panels)) {
        top->close();
        return Outcome::ClosedPanel;
    }
    PlayerController* player = GameManager::Player();
    if (player != nullptr && (PlayerController::isPlay || player->hasRebuild)) {
        player->HandleBackBtn();
        return Outcome::LeftModel;
    }
    return Outcome::Quit;
}

}  // namespace Kelvane
