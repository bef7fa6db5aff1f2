#pragma once
// The screen flow's panels, built in code on the game's canvas (portrait reference
// 1080 x 1920), after the painting screen:
//   catalogue top bar, right   the settings (gear) button, a child of "SelectUI"
//   "CompleteUI"               after a finished model's rebuild: a card at the bottom with a
//                              check badge, "WELL DONE!", the model's name, "MORE MODELS"
//                              (back to the catalogue), "SHARE" and "CONTINUE" (leaves the
//                              replay, stays on the finished model); no backdrop, so the
//                              model stays in view
//   "SettingsUI"               modal: a dimmed backdrop (a tap closes it), a card with the
//                              sound and music switches (an on and an off button in the same
//                              place, one shown at a time), a close cross and "DONE"
//   "RewardUI"                 modal: the daily or earn-coins reward with "COLLECT"
//   "ShareUI"                  the share panel, with the toast and the alert it uses
//                              (sharing/SharePanel.h)
//   "MenuUI"                   the start and game-over widgets, each hidden: header with the
//                              best score and coin labels, title, score, play, restart, the
//                              menu buttons, daily reward, watch-ad and view-mode buttons
// and, on a canvas of its own so that hiding the main canvas leaves it up,
//   "CharacterSelectionUI"     the template character screen with a close button
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/PaintingScreen.h"
#include "sharing/SharePanel.h"

namespace Kelvane {

struct PanelsScreen {
    engine::Button* settingsButton = nullptr;  // the gear on the catalogue screen

    engine::Node* completeUI = nullptr;
    engine::Button* completeCatalogue = nullptr;
    engine::Button* completeShare = nullptr;
    engine::Button* completeContinue = nullptr;

    engine::Node* settingsUI = nullptr;
    engine::Button* settingsBackdrop = nullptr;
    engine::Button* settingsClose = nullptr;
    engine::Button* settingsDone = nullptr;
    engine::Button* soundOnBtn = nullptr;
    engine::Button* soundOffBtn = nullptr;
    engine::Button* musicOnBtn = nullptr;
    engine::Button* musicOffBtn = nullptr;

    engine::Node* rewardUI = nullptr;
    engine::Text* rewardValue = nullptr;
    engine::Button* rewardCollect = nullptr;

    engine::Node* shareUI = nullptr;
    SharePanel share;

    engine::Node* characterSelectionUI = nullptr;
    engine::Button* characterClose = nullptr;

    engine::Node* header = nullptr;
    engine::Text* title = nullptr;
    engine::Text* score = nullptr;
    engine::Text* bestScore = nullptr;
    engine::Text* coinText = nullptr;
    engine::Node* newBestScore = nullptr;
    engine::Button* playBtn = nullptr;
    engine::Button* restartBtn = nullptr;
    engine::Node* menuButtons = nullptr;
    engine::Button* leaderboardBtn = nullptr;
    engine::Button* achievementBtn = nullptr;
    engine::Button* rateBtn = nullptr;
    engine::Button* shareBtn = nullptr;
    engine::Button* dailyRewardBtn = nullptr;
    engine::Text* dailyRewardBtnText = nullptr;
    engine::Button* watchRewardedAdBtn = nullptr;
    engine::Button* modeButton = nullptr;
    engine::Text* modeText = nullptr;
    engine::Button* rescanBtn = nullptr;
    engine::Button* retargetBtn = nullptr;

    static PanelsScreen Build(engine::Scene& scene, const PaintingScreen& screen);
};

}  // namespace Kelvane
