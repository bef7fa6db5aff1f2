/*
 * Builds the node tree of the model catalogue: header, pack tabs, view bar and popup, plus
 * detached templates for the list cells and the model lists. Build runs the steps in order and
 * hands the pieces to CharacterSelectManager and PopUpController, which the buttons then call
 * through handles. The order counts: the manager must exist before the view bar, which fills its
 * fields, and siblings added later draw on top.
 */
#include "game/CatalogueScreen.h"

#include <memory>
#include <string>

#include "ads/PopUpController.h"
#include "ads/RewardedAdLabel.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/InitOnStart.h"
#include "catalogue/ModelCallBack.h"
#include "catalogue/ModelPackCallBack.h"
#include "engine/core/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/Widgets.h"

namespace Kelvane {

namespace {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using namespace widgets;

constexpr Color kBackground{0.965f, 0.953f, 0.937f, 1.0f};
constexpr Color kMuted{0.50f, 0.52f, 0.57f, 1.0f};
constexpr Color kPictureTile{0.95f, 0.945f, 0.935f, 1.0f};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.07f};
constexpr Color kBadge{0.16f, 0.17f, 0.20f, 1.0f};
constexpr Color kDanger{0.91f, 0.30f, 0.30f, 1.0f};

constexpr float kReferenceWidth = 1080.0f;  // the canvas is never narrower
constexpr float kHeaderHeight = 190.0f;
constexpr float kTabBarHeight = 120.0f;
constexpr float kViewBarHeight = 200.0f;
// Four tabs (the all tab and three packs) fit the reference width side by side.
constexpr Vec2 kTabSize{240.0f, 96.0f};
// Three cards and two gaps of 36 take 3 * 320 + 72 = 1032 units, which fits the reference width of
// 1080.
constexpr Vec2 kCardSize{320.0f, 400.0f};
constexpr float kPictureInset = 16.0f;
constexpr float kCardRadius = 36.0f;

engine::Image* Box(Node* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position, Color color,
                   float cornerRadius, bool takesPointer = false) {
    Node* node = Panel(parent, name);
    Rect(node)->SetFixed(anchor, size, position);
    return AddImage(node, color, cornerRadius, takesPointer);
}

// A padlock drawn from rounded shapes, centred in `parent`, in white on `badge`.
void Padlock(Node* parent, Color badge) {
    // The order makes the shape: the hole turns the shackle into a ring, and the body, reaching
    // from -29 to 9, covers the shackle's lower end at -11. The holes are painted, not cut, so
    // `badge` must match the colour behind them.
    const Vec2 centre{0.5f, 0.5f};
    Box(parent, "Shackle", centre, {40.0f, 46.0f}, {0.0f, 12.0f}, Color::White(), 20.0f);
    Box(parent, "ShackleHole", centre, {22.0f, 34.0f}, {0.0f, 14.0f}, badge, 11.0f);
    Box(parent, "Body", centre, {52.0f, 38.0f}, {0.0f, -10.0f}, Color::White(), 8.0f);
    Box(parent, "Keyhole", centre, {10.0f, 14.0f}, {0.0f, -10.0f}, badge, 5.0f);
}

// One pack tab: an accent pill behind the label while chosen.
std::shared_ptr<Node> TabTemplate() {
    auto root = std::make_shared<Node>("PackTab");
    Rect(root.get())->sizeDelta = kTabSize;
    // Alpha 0 keeps it unseen while the tab's whole area takes the pointer; the highlight passes
    // false.
    AddImage(root.get(), Color{1.0f, 1.0f, 1.0f, 0.0f}, kTabSize.y * 0.5f);
    auto* tab = root->AddComponent<ModelPackCallBack>();
    Node* highlight = Panel(root.get(), "Highlight");
    Rect(highlight)->SetStretch();
    tab->highlightImg = AddImage(highlight, kAccent, kTabSize.y * 0.5f, false);
    tab->text = Label(root.get(), "Label", "", 40.0f, kMuted);
    tab->highlightColor = kInk;
    tab->btnComponent = root->AddComponent<engine::Button>();
    return root;
}

// One model card: shadow, card, the picture in its frame, the name, the lock overlay and the
// delete button.
std::shared_ptr<Node> CardTemplate() {
    auto root = std::make_shared<Node>("ModelCell");
    Rect(root.get())->sizeDelta = kCardSize;
    auto* cell = root->AddComponent<ModelCallBack>();
    Node* shadow = Panel(root.get(), "Shadow");
    // The insets are left, top, right and bottom; the negative last one lets the shadow show 4
    // units below the card.
    Inset(shadow, 2.0f, 8.0f, 2.0f, -4.0f);
    AddImage(shadow, kShadow, kCardRadius, false);
    Node* card = Panel(root.get(), "Card");
    Rect(card)->SetStretch();
    engine::Image* face = AddImage(card, kCard, kCardRadius);
    // A square of 320 - 2 * 16 = 288 units; its centre then lies 16 + 144 = 160 below the card's
    // top edge.
    const float side = kCardSize.x - 2.0f * kPictureInset;
    const Vec2 top{0.5f, 1.0f};
    const Vec2 picturePosition{0.0f, -kPictureInset - side * 0.5f};
    // A model without a picture shows a soft tile; the tint barely darkens a picture.
    cell->modelImg =
        Box(card, "Picture", top, {side, side}, picturePosition, kPictureTile, kCardRadius - kPictureInset);
    Node* name = Panel(card, "Name");
    // The name gets what the picture leaves at the bottom: 400 - 288 - 16 = 96 units.
    EdgeStrip(name, false, kCardSize.y - side - kPictureInset, 0.0f);
    cell->nameText = Label(name, "Text", "", 36.0f, kInk);

    // Same size, place and corner radius (36 - 16 = 20) as the picture, and added later, so it
    // covers the picture exactly.
    engine::Image* lock = Box(card, "Lock", top, {side, side}, picturePosition,
                              Color{0.0f, 0.0f, 0.0f, 0.28f}, kCardRadius - kPictureInset);
    engine::Image* badge =
        Box(lock->GetNode(), "Badge", {0.5f, 0.5f}, {104.0f, 104.0f}, {0.0f, 0.0f}, kBadge, 52.0f);
    Padlock(badge->GetNode(), kBadge);
    cell->lockImg = lock;

    // A child of the root added after the card, so it draws above the card and takes the pointer
    // first where the two overlap.
    engine::Image* remove =
        Box(root.get(), "Delete", {1.0f, 1.0f}, {76.0f, 76.0f}, {-34.0f, -34.0f}, kDanger, 38.0f, true);
    Label(remove->GetNode(), "Mark", "\xC3\x97", 54.0f, Color::White());  // U+00D7, a multiplication sign
    cell->deleteBtn = remove->GetNode()->AddComponent<engine::Button>();
    remove->GetNode()->SetActive(false);

    auto* button = root->AddComponent<engine::Button>();
    // The root has no graphic of its own, so the button is pointed at the card's face.
    button->targetGraphic = face;
    cell->btnComponent = button;
    return root;
}

// The three cubes of the logo, `side` units each, around `centre` of `parent`.
void LogoCubes(Node* parent, Vec2 anchor, Vec2 centre, float side) {
    const Color cubes[] = {
        {0.96f, 0.42f, 0.42f, 1.0f}, {0.33f, 0.74f, 0.52f, 1.0f}, {0.36f, 0.56f, 0.95f, 1.0f}};
    // Leaves a gap of 12% of the side between cubes: a side of 64 gives a step of 71.68. The two
    // upper cubes sit half a step to either side, the third is centred below them.
    const float step = side * 1.12f;
    const Vec2 places[] = {{-step * 0.5f, step * 0.5f}, {step * 0.5f, step * 0.5f}, {0.0f, -step * 0.5f}};
    for (int i = 0; i < 3; ++i) {
        Box(parent, "Cube" + std::to_string(i), anchor, {side, side}, centre + places[i], cubes[i],
            side * 0.24f);
    }
}

// A line of text `height` units tall centred `y` units above the middle of `parent`.
engine::Text* CentredLine(Node* parent, const std::string& name, const std::string& text, float y,
                          float height, float size, Color color) {
    Node* line = Panel(parent, name);
    Rect(line)->SetFixed({0.5f, 0.5f}, {860.0f, height}, {0.0f, y});
    return Label(line, "Text", text, size, color);
}

// What the coloured list shows while the player has painted nothing: the logo, what the view
// is for and how to fill it. Hidden until the list has counted its cells.
Node* EmptyColoredMessage(Node* list) {
    Node* view = Panel(list, "EmptyMessage");
    Rect(view)->SetStretch();
    // Measured from the middle, the cubes span about 102 to 238, the title -20 to 60 and the hint
    // -175 to -45, so changing one height or offset can make them overlap.
    LogoCubes(view, {0.5f, 0.5f}, {0.0f, 170.0f}, 64.0f);
    engine::Text* title =
        CentredLine(view, "Title", "Models you paint appear here", 20.0f, 80.0f, 54.0f, kInk);
    title->alignment = engine::TextAnchor::MiddleCenter;
    engine::Text* hint = CentredLine(view, "Hint", "Pick one in ALL MODELS to start painting.", -110.0f,
                                     130.0f, 40.0f, kMuted);
    hint->wrap = true;
    hint->alignment = engine::TextAnchor::UpperCenter;
    view->SetActive(false);
    return view;
}

// A vertical grid list between the tab bar and the view bar; copies start hidden.
std::shared_ptr<Node> ModelListTemplate(const std::string& name, std::shared_ptr<const Node> cell,
                                        bool withEmptyMessage) {
    auto root = std::make_shared<Node>(name);
    // 190 + 120 + 10 = 320 units stay free at the top for header and tabs, 200 at the bottom for
    // the view bar.
    Inset(root.get(), 0.0f, kHeaderHeight + kTabBarHeight + 10.0f, 0.0f, kViewBarHeight);
    // Must be the first child, since the list takes that one as its content; the empty message
    // therefore comes after it.
    Panel(root.get(), "Content");
    auto* list = root->AddComponent<engine::ScrollList>();
    if (withEmptyMessage) {
        list->emptyView = EmptyColoredMessage(root.get());
    }
    list->axis = engine::ScrollAxis::Vertical;
    list->cellsPerLine = 3;
    list->spacing = 36.0f;
    list->padding = 30.0f;
    list->cellTemplate = std::move(cell);
    root->AddComponent<InitOnStart>();
    root->SetActive(false);
    return root;
}

void BuildHeader(Node* selectUI) {
    Node* header = Panel(selectUI, "Header");
    EdgeStrip(header, true, kHeaderHeight, 0.0f);
    LogoCubes(header, {0.5f, 0.5f}, {-281.0f, 1.0f}, 34.0f);
    engine::Text* title = Label(header, "Title", "Cubepaint", 88.0f, kInk);
    title->alignment = engine::TextAnchor::MiddleCenter;
}

Node* BuildTabBar(Node* selectUI) {
    Node* bar = Panel(selectUI, "PackScroll");
    // As wide as the reference, centred: on a wide window the tabs stay over the grid.
    RectTransform* rect = Rect(bar);
    rect->SetFixed({0.5f, 1.0f}, {kReferenceWidth, kTabBarHeight}, {0.0f, -kHeaderHeight});
    // With the pivot on the top edge, y = -190 is where the bar's top goes, right under the
    // header; a centred pivot would lift it 60 units into the header.
    rect->pivot = {0.5f, 1.0f};
    Panel(bar, "Content");
    // Inactive until the list and InitOnStart are set up, so activation finds the cell template
    // and isCharacterPacks already set.
    bar->SetActive(false);
    auto* list = bar->AddComponent<engine::ScrollList>();
    list->axis = engine::ScrollAxis::Horizontal;
    list->spacing = 16.0f;
    // Four tabs take 4 * 240 + 3 * 16 + 2 * 30 = 1068 of the bar's 1080 units; a fifth no longer
    // fits without scrolling.
    list->padding = 30.0f;
    list->cellTemplate = TabTemplate();
    bar->AddComponent<InitOnStart>()->isCharacterPacks = true;
    bar->SetActive(true);
    return bar;
}

engine::Button* ViewButton(Node* bar, const std::string& name, const std::string& text, float x,
                           engine::Handle<engine::Image>& image) {
    engine::Image* face =
        Box(bar, name, {0.5f, 0.5f}, {460.0f, 124.0f}, {x, 8.0f}, Color::White(), 62.0f, true);
    Label(face->GetNode(), "Label", text, 42.0f, kInk);
    image = face;
    auto* button = face->GetNode()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    return button;
}

void BuildViewBar(CatalogueScreen& screen, Node* selectUI) {
    Node* bar = Panel(selectUI, "SelectBar");
    EdgeStrip(bar, false, kViewBarHeight, 0.0f);
    Node* shadow = Panel(bar, "Shadow");
    EdgeStrip(shadow, true, 8.0f, -8.0f);
    AddImage(shadow, kShadow, 0.0f, false);
    // Adding this after the shadow does not put it on top: a node's own graphics draw before its
    // children.
    AddImage(bar, kCard, 0.0f);
    CharacterSelectManager& manager = *screen.manager;
    screen.allButton = ViewButton(bar, "AllModels", "ALL MODELS", -245.0f, manager.allImg);
    screen.coloredButton = ViewButton(bar, "MyModels", "MY MODELS", 245.0f, manager.coloredImg);
    manager.allActive = SolidSprite(kAccent);
    manager.coloredActive = manager.allActive;
    manager.allInActive = SolidSprite(kIdle);
    manager.coloredInActive = manager.allInActive;
    // The callbacks hold a handle, not the pointer: if the manager is gone, Get gives null and the
    // click does nothing.
    engine::Handle<CharacterSelectManager> owner = &manager;
    screen.allButton->onClick.Subscribe([owner] {
        if (CharacterSelectManager* m = owner.Get()) {
            // The flags are opposites: the first asks for the coloured view, the second for the
            // all tab, so each handler passes one true and one false.
            m->ShowColoredObject(false);
            m->SwitchTab(true);
        }
    });
    screen.coloredButton->onClick.Subscribe([owner] {
        if (CharacterSelectManager* m = owner.Get()) {
            m->ShowColoredObject(true);
            m->SwitchTab(false);
        }
    });
    screen.selectBar = bar;
}

engine::Button* PopupButton(Node* card, const std::string& name, const std::string& text, Color color,
                            Color ink) {
    // Every button made here gets the same place, so they are alternatives and only one should be
    // active at a time. It spans 65 to 195 units above the card's bottom, clear of the message,
    // which ends at 260.
    engine::Image* face = Box(card, name, {0.5f, 0.0f}, {560.0f, 130.0f}, {0.0f, 130.0f}, color, 65.0f, true);
    // BuildPopup finds the ad button's text by this name, so renaming the child breaks that
    // lookup.
    Label(face->GetNode(), "Label", text, 44.0f, ink);
    auto* button = face->GetNode()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    return button;
}

void BuildPopup(CatalogueScreen& screen, Node* canvas) {
    Node* root = Panel(canvas, "PopUp");
    Rect(root)->SetStretch();
    Node* container = Panel(root, "Container");
    Rect(container)->SetStretch();
    AddImage(container, Color{0.06f, 0.07f, 0.10f, 0.55f}, 0.0f);  // takes the taps behind it
    engine::Image* card =
        Box(container, "Card", {0.5f, 0.5f}, {860.0f, 640.0f}, {0.0f, 0.0f}, kCard, 56.0f, true);
    Node* message = Panel(card->GetNode(), "Message");
    Inset(message, 70.0f, 80.0f, 70.0f, 260.0f);
    engine::Text* text = Label(message, "Text", "", 50.0f, kInk);
    text->wrap = true;

    // Inactive while the controller and its buttons are wired, so that activation finds all its
    // fields set.
    root->SetActive(false);
    auto* popup = root->AddComponent<PopUpController>();
    // The back key counts the popup as open while this node is active in the hierarchy.
    popup->container = container;
    popup->messageText = text;
    engine::Button* watch = PopupButton(card->GetNode(), "WatchAd", "\xE2\x96\xB6  WATCH AD", kAccent, kInk);
    // Until a rewarded ad is ready the button says that none is available.
    watch->GetNode()->AddComponent<RewardedAdLabel>()->label =
        watch->GetNode()->Find("Label")->GetComponent<engine::Text>();
    engine::Button* blocked = PopupButton(card->GetNode(), "Unavailable", "NOT AVAILABLE", kIdle, kMuted);
    blocked->interactable = false;
    engine::Button* remove = PopupButton(card->GetNode(), "Delete", "DELETE", kDanger, Color::White());
    engine::Image* close =
        Box(card->GetNode(), "Close", {1.0f, 1.0f}, {88.0f, 88.0f}, {-36.0f, -36.0f}, kIdle, 44.0f, true);
    Label(close->GetNode(), "Mark", "\xC3\x97", 60.0f, kInk);
    auto* closeButton = close->GetNode()->AddComponent<engine::Button>();
    popup->btnUnlock = watch->GetNode();
    popup->btnBlock = blocked->GetNode();
    popup->delteBtn = remove->GetNode();
    engine::Handle<PopUpController> owner = popup;
    watch->onClick.Subscribe([owner] {
        if (PopUpController* p = owner.Get()) {
            p->Unlock();
        }
    });
    remove->onClick.Subscribe([owner] {
        if (PopUpController* p = owner.Get()) {
            p->Delete();
        }
    });
    closeButton->onClick.Subscribe([owner] {
        if (PopUpController* p = owner.Get()) {
            p->HidePopUp();
        }
    });
    root->SetActive(true);  // hidden again before its first frame
    screen.popup = popup;
}

}  // namespace

CatalogueScreen CatalogueScreen::Build(Node* selectUI, Node* canvas) {
    CatalogueScreen screen;
    AddImage(selectUI, kBackground, 0.0f);
    BuildHeader(selectUI);
    screen.packCroll = BuildTabBar(selectUI);
    screen.manager = selectUI->AddComponent<CharacterSelectManager>();
    CharacterSelectManager& manager = *screen.manager;
    manager.packCroll = screen.packCroll;
    // One card serves both list templates through shared ownership; it is const because the cells
    // shown are copies of it.
    const std::shared_ptr<const Node> card = CardTemplate();
    manager.modelScrollPrefab = ModelListTemplate("ModelScroll", card, false);
    manager.coloredScrollPrefab = ModelListTemplate("ColoredScroll", card, true);
    BuildViewBar(screen, selectUI);
    manager.selectBar = screen.selectBar;
    // Placed under the canvas rather than `selectUI`, after the children it already has, so the
    // popup draws above them and takes the pointer first.
    BuildPopup(screen, canvas);
    return screen;
}

}  // namespace Kelvane
