/*
 * Builds the game's panels as node trees and hands back a PanelsScreen filled with pointers to the
 * nodes, buttons and labels that other code has to reach. Small helpers make the recurring pieces,
 * one function per panel puts them together, and PanelsScreen::Build calls these in a fixed order
 * that decides what lies above what. The functions here create and store buttons but subscribe
 * nothing to their clicks. Panel roots are switched off while they are being built, except the
 * menu root, whose children are hidden one by one; to show something, activate the node that was
 * switched off.
 */
#include "game/PanelsScreen.h"

#include <memory>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/CompleteModelLabel.h"
#include "game/Widgets.h"

namespace Kelvane {

namespace {

using engine::Button;
using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;
using namespace widgets;

constexpr Color kSoftInk{0.45f, 0.47f, 0.53f, 1.0f};
constexpr Color kSuccess{0.22f, 0.74f, 0.42f, 1.0f};
constexpr Color kSwitchOff{0.78f, 0.79f, 0.83f, 1.0f};
constexpr Color kDivider{0.90f, 0.91f, 0.93f, 1.0f};
constexpr Color kBackdrop{0.08f, 0.09f, 0.12f, 0.62f};
constexpr Color kGold{0.98f, 0.76f, 0.18f, 1.0f};
constexpr float kCardRadius = 48.0f;

// A round button with one glyph.
Button* IconButton(Node* parent, const std::string& name, Vec2 anchor, float size, Vec2 position,
                   const std::string& glyph, Color fill, float glyphSize) {
    // A corner radius of half the side turns the square into a circle: a size of 120 gives a
    // radius of 60.
    Node* node = Fixed(parent, name, anchor, {size, size}, position);
    AddImage(node, fill, size * 0.5f);
    Label(node, "Icon", glyph, glyphSize, kInk);
    return node->AddComponent<Button>();
}

// A full-screen dim layer that closes its panel when tapped, and a card centred on it.
Node* ModalCard(Node* panel, Vec2 size, Button** backdrop) {
    // Later siblings lie on top, so the dim layer has to be made before the card; the other way
    // round it would cover the card and take its taps. Its button goes out through `backdrop`,
    // which must be a valid address.
    Node* dim = Panel(panel, "Backdrop");
    Rect(dim)->SetStretch();
    AddImage(dim, kBackdrop, 0.0f);
    *backdrop = dim->AddComponent<Button>();
    Node* card = Fixed(panel, "Card", {0.5f, 0.5f}, size, {0.0f, 0.0f});
    // The card's image still takes touches, and the card is a sibling of the dim layer, not its
    // child, so a tap on an empty part of the card does not count as a tap on the backdrop.
    AddImage(card, kCard, kCardRadius);
    return card;
}

// Makes two nodes: the placed one called `name`, and inside it a child "Text" with the returned
// component. To hide or move the whole label, go through GetNode()->Parent().
Text* PlacedLabel(Node* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
                  const std::string& text, float fontSize, Color color, bool bold) {
    Node* node = Fixed(parent, name, anchor, size, position);
    Text* label = Label(node, "Text", text, fontSize, color, bold);
    return label;
}

// "ON" in green with the knob at the right, or "OFF" in grey with the knob at the left.
Button* Switch(Node* row, const std::string& name, bool on) {
    // The place does not depend on `on`, so the two switches of a row lie exactly on each other.
    // Both are left active here; the code that knows the setting has to hide one of them.
    Node* node = Fixed(row, name, {1.0f, 0.5f}, {230.0f, 110.0f}, {-165.0f, 0.0f});
    AddImage(node, on ? kSuccess : kSwitchOff, 55.0f);
    // The knob's centre is 55 from its end of the track, half the track's height, so the 90-wide
    // knob keeps a margin of 10 at the end, the top and the bottom.
    Node* knob = Fixed(node, "Knob", {on ? 1.0f : 0.0f, 0.5f}, {90.0f, 90.0f}, {on ? -55.0f : 55.0f, 0.0f});
    AddImage(knob, Color::White(), 45.0f)->raycastTarget = false;
    // The text takes the side the knob leaves free. When on, it spans 10 to 130 of the 230-wide
    // track and the knob 130 to 220, so they meet without overlapping; widening either one breaks
    // this.
    Node* text =
        Fixed(node, "State", {on ? 0.0f : 1.0f, 0.5f}, {120.0f, 100.0f}, {on ? 70.0f : -70.0f, 0.0f});
    Label(text, "Text", on ? "ON" : "OFF", 40.0f, Color::White(), true);
    return node->AddComponent<Button>();
}

// `y` is the offset of the row's centre from the card's top edge, so it is negative. Within the
// 800-wide row the icon spans 20 to 130, the name 160 to 520 and the switch 520 to 750, which
// leaves a longer name no spare room.
Node* SettingsRow(Node* card, const std::string& name, const std::string& glyph, const std::string& text,
                  float y) {
    Node* row = Fixed(card, name, {0.5f, 1.0f}, {800.0f, 150.0f}, {0.0f, y});
    Node* icon = Fixed(row, "Icon", {0.0f, 0.5f}, {110.0f, 110.0f}, {75.0f, 0.0f});
    AddImage(icon, kIdle, 55.0f)->raycastTarget = false;
    Label(icon, "Glyph", glyph, 60.0f, kInk);
    Text* label =
        PlacedLabel(row, "Name", {0.0f, 0.5f}, {360.0f, 100.0f}, {340.0f, 0.0f}, text, 56.0f, kInk, true);
    // Left alignment lets the names of all rows start at the same x, however wide each word is.
    label->alignment = engine::TextAnchor::MiddleLeft;
    return row;
}

void BuildSettingsButton(PanelsScreen& panels, const PaintingScreen& screen) {
    // The parent is the select screen and not the canvas, so the gear shows and hides with that
    // screen and needs no switching of its own.
    panels.settingsButton = IconButton(screen.selectUI, "SettingsButton", {1.0f, 1.0f}, 120.0f,
                                       {-100.0f, -95.0f}, "\xE2\x9A\x99", kCard, 80.0f);  // U+2699, a gear
}

void BuildCompletePanel(PanelsScreen& panels, Node* canvas) {
    Node* panel = Panel(canvas, "CompleteUI");
    Rect(panel)->SetStretch();
    Node* card = Fixed(panel, "Card", {0.5f, 0.0f}, {960.0f, 590.0f}, {0.0f, 40.0f});
    // With the pivot on the bottom edge, the position of 40 is the gap between card and screen
    // edge. A centred pivot would push 255 of the card's 590 units below the screen (295 - 40).
    Rect(card)->pivot = {0.5f, 0.0f};
    AddImage(card, kCard, kCardRadius);
    // Centred on the card's top edge, so the upper half of the badge, 75 units, stands out above
    // the card.
    Node* badge = Fixed(card, "Badge", {0.5f, 1.0f}, {150.0f, 150.0f}, {0.0f, 0.0f});
    AddImage(badge, Color::White(), 75.0f)->raycastTarget = false;
    Node* disc = Panel(badge, "Disc");
    // The inset of 10 leaves a white ring around the green disc. The disc is then 130 wide, hence
    // its radius of 65; the three numbers have to change together.
    Rect(disc)->SetStretch(10.0f);
    AddImage(disc, kSuccess, 65.0f)->raycastTarget = false;
    Label(disc, "Check", "\xE2\x9C\x93", 80.0f, Color::White(), true);  // U+2713, a check mark
    PlacedLabel(card, "Title", {0.5f, 1.0f}, {900.0f, 110.0f}, {0.0f, -115.0f}, "WELL DONE!", 84.0f, kInk,
                true);
    Node* name = Fixed(card, "ModelName", {0.5f, 1.0f}, {900.0f, 70.0f}, {0.0f, -210.0f});
    auto* line = name->AddComponent<CompleteModelLabel>();
    // The text starts empty because the finished model is not known while the panel is being
    // built.
    line->label = Label(name, "Text", "", 46.0f, kSoftInk);
    panels.completeCatalogue = TextButton(card, "MoreModelsButton", {0.5f, 1.0f}, {800.0f, 130.0f},
                                          {0.0f, -320.0f}, "MORE MODELS", kAccent, kInk, 56.0f);
    // This button and the next are 390 wide and centred 205 to either side of the middle, which
    // leaves a gap of 20 and makes the pair 800 wide, like the button above them.
    panels.completeShare = TextButton(card, "ShareButton", {0.5f, 1.0f}, {390.0f, 115.0f}, {-205.0f, -480.0f},
                                      "SHARE", kIdle, kInk, 48.0f);
    panels.completeContinue = TextButton(card, "ContinueButton", {0.5f, 1.0f}, {390.0f, 115.0f},
                                         {205.0f, -480.0f}, "CONTINUE", kIdle, kInk, 48.0f);
    panel->SetActive(false);
    panels.completeUI = panel;
}

void BuildSettingsPanel(PanelsScreen& panels, Node* canvas) {
    Node* panel = Panel(canvas, "SettingsUI");
    Rect(panel)->SetStretch();
    // ModalCard writes the backdrop's button straight into the struct, so that closing on a tap
    // can be subscribed from there, as for the cross and "DONE".
    Node* card = ModalCard(panel, {880.0f, 800.0f}, &panels.settingsBackdrop);
    PlacedLabel(card, "Title", {0.5f, 1.0f}, {700.0f, 120.0f}, {0.0f, -100.0f}, "SETTINGS", 80.0f, kInk,
                true);
    panels.settingsClose = IconButton(card, "CloseButton", {1.0f, 1.0f}, 100.0f, {-85.0f, -85.0f},
                                      "\xE2\x9C\x95", kIdle, 52.0f);                // U+2715, a cross
    Node* sound = SettingsRow(card, "SoundRow", "\xE2\x99\xAA", "SOUND", -270.0f);  // U+266A, a note
    panels.soundOnBtn = Switch(sound, "SoundOnBtn", true);
    panels.soundOffBtn = Switch(sound, "SoundOffBtn", false);
    // The sound row covers 195 to 345 below the card's top and the music row 375 to 525, so a line
    // at 360 lies midway between them.
    Node* divider = Fixed(card, "Divider", {0.5f, 1.0f}, {760.0f, 4.0f}, {0.0f, -360.0f});
    AddImage(divider, kDivider, 2.0f)->raycastTarget = false;
    Node* music = SettingsRow(card, "MusicRow", "\xE2\x99\xAB", "MUSIC", -450.0f);  // U+266B, two notes
    panels.musicOnBtn = Switch(music, "MusicOnBtn", true);
    panels.musicOffBtn = Switch(music, "MusicOffBtn", false);
    panels.settingsDone = TextButton(card, "DoneButton", {0.5f, 1.0f}, {600.0f, 140.0f}, {0.0f, -660.0f},
                                     "DONE", kAccent, kInk, 60.0f);
    panel->SetActive(false);
    panels.settingsUI = panel;
}

void BuildRewardPanel(PanelsScreen& panels, Node* canvas) {
    Node* panel = Panel(canvas, "RewardUI");
    Rect(panel)->SetStretch();
    // Kept local because ModalCard needs somewhere to write the button; it is not passed on in
    // PanelsScreen, as nothing should react to it.
    Button* backdrop = nullptr;
    Node* card = ModalCard(panel, {800.0f, 700.0f}, &backdrop);
    backdrop->interactable = false;  // a reward is collected by its button only
    PlacedLabel(card, "Title", {0.5f, 1.0f}, {700.0f, 110.0f}, {0.0f, -100.0f}, "REWARD", 76.0f, kInk, true);
    Node* coin = Fixed(card, "Coin", {0.5f, 1.0f}, {170.0f, 170.0f}, {0.0f, -260.0f});
    AddImage(coin, kGold, 85.0f)->raycastTarget = false;
    Label(coin, "Mark", "\xE2\x98\x85", 90.0f, Color::White());  // U+2605, a star
    // "+0" stands only until other code writes the amount through rewardValue.
    panels.rewardValue =
        PlacedLabel(card, "Value", {0.5f, 1.0f}, {600.0f, 120.0f}, {0.0f, -430.0f}, "+0", 96.0f, kInk, true);
    panels.rewardCollect = TextButton(card, "CollectButton", {0.5f, 1.0f}, {560.0f, 140.0f}, {0.0f, -590.0f},
                                      "COLLECT", kAccent, kInk, 60.0f);
    panel->SetActive(false);
    panels.rewardUI = panel;
}

void BuildShareRoot(PanelsScreen& panels, Node* canvas) {
    Node* panel = Panel(canvas, "ShareUI");
    Rect(panel)->SetStretch();
    // Here the panel goes off before it is filled, unlike the other panels, so anything
    // SharePanel::Build adds under it is inactive from the start.
    panel->SetActive(false);
    panels.shareUI = panel;
    panels.share = SharePanel::Build(canvas, panel);
}

// These buttons all get the centre of their parent as their place, so two of them shown together
// under one parent would cover each other unless they are moved first.
Button* HiddenButton(Node* parent, const std::string& name, const std::string& text) {
    Button* button =
        TextButton(parent, name, {0.5f, 0.5f}, {400.0f, 130.0f}, {0.0f, 0.0f}, text, kAccent, kInk);
    button->GetNode()->SetActive(false);
    return button;
}

void BuildMenuWidgets(PanelsScreen& panels, Node* canvas) {
    Node* menu = Panel(canvas, "MenuUI");
    Rect(menu)->SetStretch();
    Node* header = Fixed(menu, "Header", {0.5f, 1.0f}, {1000.0f, 140.0f}, {0.0f, -100.0f});
    panels.bestScore = PlacedLabel(header, "BestScore", {0.0f, 0.5f}, {400.0f, 100.0f}, {220.0f, 0.0f}, "0",
                                   52.0f, kInk, true);
    panels.coinText =
        PlacedLabel(header, "Coins", {1.0f, 0.5f}, {400.0f, 100.0f}, {-220.0f, 0.0f}, "0", 52.0f, kInk, true);
    // Hides both labels at once; their own nodes stay active, so activating the header is enough
    // to bring them back.
    header->SetActive(false);
    panels.header = header;
    panels.title = PlacedLabel(menu, "Title", {0.5f, 0.7f}, {900.0f, 160.0f}, {0.0f, 0.0f}, "CUBEPAINT",
                               120.0f, kInk, true);
    // The hidden node is the label's holder, not the Text's own node, so showing the title means
    // activating the parent again. The same goes for the score below.
    panels.title->GetNode()->Parent()->SetActive(false);
    panels.score =
        PlacedLabel(menu, "Score", {0.5f, 0.6f}, {600.0f, 160.0f}, {0.0f, 0.0f}, "0", 120.0f, kInk, true);
    panels.score->GetNode()->Parent()->SetActive(false);
    // Unlike title and score, this field keeps the holder node itself, so it can be switched
    // directly, without the step to the parent.
    panels.newBestScore = PlacedLabel(menu, "NewBestScore", {0.5f, 0.55f}, {600.0f, 90.0f}, {0.0f, 0.0f},
                                      "NEW BEST!", 60.0f, kAccent, true)
                              ->GetNode()
                              ->Parent();
    panels.newBestScore->SetActive(false);
    panels.playBtn = HiddenButton(menu, "PlayButton", "PLAY");
    panels.restartBtn = HiddenButton(menu, "RestartButton", "RESTART");
    // The four 200-wide buttons hang on the left edge, the middle and the right edge of this
    // 900-wide strip: their centres come out at 110, 340, 560 and 790, with gaps of 30, 20 and 30.
    Node* buttons = Fixed(menu, "MenuButtons", {0.5f, 0.3f}, {900.0f, 140.0f}, {0.0f, 0.0f});
    panels.leaderboardBtn = TextButton(buttons, "LeaderboardButton", {0.0f, 0.5f}, {200.0f, 120.0f},
                                       {110.0f, 0.0f}, "TOP", kIdle, kInk);
    panels.achievementBtn = TextButton(buttons, "AchievementButton", {0.5f, 0.5f}, {200.0f, 120.0f},
                                       {-110.0f, 0.0f}, "WINS", kIdle, kInk);
    panels.rateBtn = TextButton(buttons, "RateButton", {0.5f, 0.5f}, {200.0f, 120.0f}, {110.0f, 0.0f}, "RATE",
                                kIdle, kInk);
    panels.shareBtn = TextButton(buttons, "ShareButton", {1.0f, 0.5f}, {200.0f, 120.0f}, {-110.0f, 0.0f},
                                 "SHARE", kIdle, kInk);
    buttons->SetActive(false);
    panels.menuButtons = buttons;
    panels.dailyRewardBtn = HiddenButton(menu, "DailyRewardButton", "");
    // Relies on TextButton making its label the button's first child, with the Text on that very
    // node. A child inserted before the label would break this lookup and the one for modeText.
    panels.dailyRewardBtnText = panels.dailyRewardBtn->GetNode()->GetChild(0)->GetComponent<Text>();
    panels.watchRewardedAdBtn = HiddenButton(menu, "WatchAdButton", "FREE COINS");
    panels.modeButton = HiddenButton(menu, "ModeButton", "AR");
    panels.modeText = panels.modeButton->GetNode()->GetChild(0)->GetComponent<Text>();
    panels.rescanBtn = HiddenButton(menu, "RescanButton", "RESCAN");
    panels.retargetBtn = HiddenButton(menu, "RetargetButton", "RETARGET");
}

void BuildCharacterSelection(PanelsScreen& panels, engine::Scene& scene) {
    Node* root = scene.CreateNode("CharacterSelectionUI");
    Rect(root);
    root->AddComponent<engine::Canvas>()->expand = true;
    Node* page = Panel(root, "Page");
    Rect(page)->SetStretch();
    // Fully opaque and stretched over the whole page, so nothing behind this screen shows through.
    AddImage(page, Color{0.93f, 0.94f, 0.96f, 1.0f}, 0.0f);
    PlacedLabel(page, "Title", {0.5f, 1.0f}, {900.0f, 140.0f}, {0.0f, -160.0f}, "CHARACTERS", 88.0f, kInk,
                true);
    panels.characterClose = TextButton(page, "CloseButton", {0.5f, 0.0f}, {560.0f, 140.0f}, {0.0f, 200.0f},
                                       "CLOSE", kAccent, kInk, 60.0f);
    root->SetActive(false);
    panels.characterSelectionUI = root;
}

}  // namespace

// On the shared canvas, creation order is stacking order: the menu lies lowest, then come the
// complete, share and reward panels, with the settings above them. The painting screen must be
// built first, as its canvas and select screen serve as parents here. Apart from `share`, the
// returned struct holds plain pointers, so copying it copies no nodes and destroying it removes
// none.
PanelsScreen PanelsScreen::Build(engine::Scene& scene, const PaintingScreen& screen) {
    PanelsScreen panels;
    BuildSettingsButton(panels, screen);
    BuildMenuWidgets(panels, screen.canvas);
    BuildCompletePanel(panels, screen.canvas);
    BuildShareRoot(panels, screen.canvas);
    BuildRewardPanel(panels, screen.canvas);
    BuildSettingsPanel(panels, screen.canvas);
    // The loading overlay stays above every panel.
    if (Node* loading = screen.loading != nullptr ? screen.loading->GetNode() : nullptr) {
        // The overlay belongs to the painting screen and is older than the panels, which would
        // otherwise cover it. A panel added to this canvas later in this function would lie above
        // it again; the character screen may follow because it has a root of its own. A screen
        // without an overlay is accepted.
        loading->SetAsLastSibling();
    }
    BuildCharacterSelection(panels, scene);
    return panels;
}

}  // namespace Kelvane
