/*
 * Builds the tutorial's overlay and connects it to the TutorialManager on its root, which is
 * created from the configured prototype. The helpers create the board, the popup and the buttons
 * and store what the manager needs in its fields. The root stays inactive during all of this and
 * is switched on last, once every field assigned here is set.
 */
#include "game/TutorialScreen.h"

#include <string>

#include "camera/CameraMovement.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/TutorialClips.h"
#include "game/Widgets.h"
#include "sound/SoundManager.h"
#include "tutorial/TutorialManager.h"

namespace Kelvane {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using namespace widgets;

constexpr Color kBoard{1.0f, 1.0f, 1.0f, 0.95f};
constexpr Color kDim{0.06f, 0.07f, 0.10f, 0.55f};

// Corner radius and font size follow from the height: a height of 130 gives fully round ends of
// radius 65 and text of size 46.8.
engine::Button* PillButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
                           const std::string& text, Color face) {
    Node* node = Fixed(parent, name, anchor, size, position);
    engine::Image* image = AddImage(node, face, size.y * 0.5f);
    Label(node, "Label", text, size.y * 0.36f, kInk, true);
    auto* button = node->AddComponent<engine::Button>();
    button->targetGraphic = image;
    return button;
}

// The button runs `operation` on the tutorial, after the button sound.
void Bind(engine::Button* button, TutorialManager* tutorial, void (TutorialManager::*operation)()) {
    // The click handler keeps a handle instead of the raw pointer, so a click that comes after the
    // tutorial is gone finds null and does nothing, not even the sound. A missing SoundManager
    // drops only the sound; the operation still runs.
    engine::Handle<TutorialManager> owner = tutorial;
    button->onClick.Subscribe([owner, operation] {
        if (TutorialManager* t = owner.Get()) {
            if (SoundManager* sounds = SoundManager::Instance) {
                sounds->PlaySound(sounds->button);
            }
            (t->*operation)();
        }
    });
}

Node* BuildBoard(Node* container, TutorialManager& tutorial) {
    Node* board = Fixed(container, "InstructionBoard", {0.5f, 1.0f}, {880.0f, 170.0f}, {0.0f, -270.0f});
    AddImage(board, kBoard, 85.0f);
    tutorial.instructionText = Label(board, "Text", "", 58.0f, kInk, true);
    return board;
}

Node* BuildPopup(Node* container, TutorialManager& tutorial) {
    Node* popup = Panel(container, "NotificationPopup");
    Rect(popup)->SetStretch();
    AddImage(popup, kDim, 0.0f);  // no gesture while the popup is up
    Node* card = Fixed(popup, "Card", {0.5f, 0.5f}, {840.0f, 600.0f}, {0.0f, 0.0f});
    AddImage(card, kCard, 56.0f);
    Node* message = Panel(card, "Message");
    // The 250 keeps the message clear of the buttons, whose top edge is 195 above the card's
    // bottom (130 + 65).
    Inset(message, 70.0f, 70.0f, 70.0f, 250.0f);
    tutorial.notificationText = Label(message, "Text", "", 60.0f, kInk, true);
    tutorial.notificationText->wrap = true;
    // Start and finish share one place on the card, so only one should be visible at a time; the
    // manager gets both nodes to switch between them.
    engine::Button* start =
        PillButton(card, "StartButton", {0.5f, 0.0f}, {560.0f, 130.0f}, {0.0f, 130.0f}, "START", kAccent);
    engine::Button* finish = PillButton(card, "FinishButton", {0.5f, 0.0f}, {560.0f, 130.0f}, {0.0f, 130.0f},
                                        "LET'S PAINT", kAccent);
    tutorial.startTutorialBtn = start->GetNode();
    tutorial.finishTutorialBtn = finish->GetNode();
    Bind(start, &tutorial, &TutorialManager::StartTutorial);
    Bind(finish, &tutorial, &TutorialManager::EndTutorial);
    return popup;
}

}  // namespace

TutorialManager* TutorialScreen::Build(Node* canvas, const TutorialManager& prototype, Node* gameplayUI,
                                       CameraMovement* camera) {
    Node* root = Panel(canvas, "Tutorial");
    Rect(root)->SetStretch();
    // Puts the overlay directly above the gameplay screen and below whatever already followed it
    // on the canvas. This needs gameplayUI to be a child of the same canvas.
    root->SetSiblingIndex(gameplayUI->GetSiblingIndex() + 1);
    // Switched off before the manager is added, so that it does not start working while its
    // pointers are still unset.
    root->SetActive(false);
    auto* tutorial = root->AddComponent<TutorialManager>(prototype);
    Node* container = Panel(root, "Container");
    Rect(container)->SetStretch();
    Node* area = Panel(container, "AnimationContainer");
    Rect(area)->SetStretch();
    tutorial->animator = TutorialClips::Build(area);
    tutorial->animationContainer = area;
    tutorial->instructionBoard = BuildBoard(container, *tutorial);
    tutorial->notificationPopup = BuildPopup(container, *tutorial);
    // Made after the popup, so it lies above the dimmed backdrop and the tutorial can be skipped
    // even while the popup is open.
    engine::Button* skip = PillButton(container, "SkipButton", {1.0f, 1.0f}, {240.0f, 100.0f},
                                      {-150.0f, -100.0f}, "SKIP", kBoard);
    Bind(skip, tutorial, &TutorialManager::Skip);
    tutorial->container = container;
    tutorial->gameplayUI = gameplayUI;
    tutorial->camMovement = camera;
    // Welcome board and notification popup are the same node, so hiding one hides the other.
    tutorial->welcomeBoard = tutorial->notificationPopup;
    tutorial->skipBtn = skip->GetNode();
    root->SetActive(true);  // the overlay hides itself before its first frame
    return tutorial;
}

}  // namespace Kelvane
