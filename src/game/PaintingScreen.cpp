#include "game/PaintingScreen.h"

#include <memory>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "game/Widgets.h"
#include "palette/ColorButtonController.h"
#include "palette/ColorSelect.h"
#include "palette/ScrollViewController.h"

namespace Kelvane {

namespace {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using namespace widgets;

constexpr Color kPanel{1.0f, 1.0f, 1.0f, 0.92f};
// The palette's bar is opaque and reaches the bottom edge: no strip of the scene shows
// through or below it. The buttons stay kPaletteLift above the edge.
constexpr Color kPaletteBar{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPaletteHeight = 210.0f;
constexpr float kPaletteLift = 40.0f;
constexpr Color kOutline{0.78f, 0.79f, 0.82f, 1.0f};
constexpr float kButtonSize = 150.0f;  // about 14 mm on a 6-inch phone

// A circle filling its parent, inset by `inset` units.
engine::Image* Disc(Node* parent, const std::string& name, float size, float inset, Color color) {
    Node* node = Panel(parent, name);
    Rect(node)->SetStretch(inset);
    return AddImage(node, color, size * 0.5f - inset);
}

// A round numbered button: a highlight ring in the button's colour (with a grey outline
// just outside it for light colours), a white gap, a grey outline (so white and pale colours
// keep an edge) and the colour disc with the number.
std::shared_ptr<Node> ColorButtonTemplate() {
    auto root = std::make_shared<Node>("ColorButton");
    Rect(root.get())->sizeDelta = {kButtonSize, kButtonSize};
    auto* controller = root->AddComponent<ColorButtonController>();
    controller->highlightOutline = Disc(root.get(), "HighlightOutline", kButtonSize, -3.0f, kOutline);
    controller->highlightOutline->GetNode()->SetActive(false);
    controller->highlightImg = Disc(root.get(), "Highlight", kButtonSize, 0.0f, Color::White());
    Disc(root.get(), "Gap", kButtonSize, 9.0f, Color::White());
    Disc(root.get(), "Outline", kButtonSize, 16.0f, kOutline);
    controller->btnImg = Disc(root.get(), "Color", kButtonSize, 18.0f, Color::White());
    controller->indexText = Label(root.get(), "Number", "", 58.0f, kInk);
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic = controller->btnImg;
    controller->button = button;
    return root;
}

std::shared_ptr<Node> SwatchTemplate() {
    auto root = std::make_shared<Node>("Swatch");
    Rect(root.get());
    AddImage(root.get(), Color::White(), 14.0f);
    root->AddComponent<engine::Button>();
    root->AddComponent<ColorSelect>();
    return root;
}

// The default button: a white swatch with a grey rim and a return arrow.
std::shared_ptr<Node> DefaultButtonTemplate() {
    auto root = std::make_shared<Node>("Default");
    Rect(root.get());
    AddImage(root.get(), kOutline, 14.0f);
    Node* face = Panel(root.get(), "Face");
    Rect(face)->SetStretch(4.0f);
    AddImage(face, Color::White(), 10.0f);
    Label(root.get(), "Mark", "\xE2\x86\xBA", 52.0f, kInk);  // U+21BA, an anticlockwise arrow
    root->AddComponent<engine::Button>();
    root->AddComponent<ColorSelect>();
    return root;
}

void BuildBackButton(PaintingScreen& screen) {
    Node* node = Panel(screen.gameplayUI, "BackButton");
    Rect(node)->SetFixed({0.0f, 1.0f}, {120.0f, 120.0f}, {100.0f, -110.0f});
    AddImage(node, kPanel, 60.0f);
    Label(node, "Arrow", "\xE2\x86\x90", 64.0f, kInk);  // U+2190, a left arrow
    screen.backButton = node->AddComponent<engine::Button>();
}

void BuildRemainDisplay(PaintingScreen& screen) {
    Node* node = Panel(screen.gameplayUI, "RemainCubeContainer");
    Rect(node)->SetFixed({0.5f, 1.0f}, {320.0f, 120.0f}, {0.0f, -110.0f});
    AddImage(node, kPanel, 60.0f)->raycastTarget = false;
    // The swatch sits in a grey rim, so that a light colour still shows its edge.
    Node* rim = Panel(node, "ImgCubeOutline");
    Rect(rim)->SetFixed({0.0f, 0.5f}, {86.0f, 86.0f}, {70.0f, 0.0f});
    AddImage(rim, kOutline, 15.0f)->raycastTarget = false;
    Node* swatch = Panel(node, "ImgCube");
    Rect(swatch)->SetFixed({0.0f, 0.5f}, {80.0f, 80.0f}, {70.0f, 0.0f});
    screen.imgCube = AddImage(swatch, Color::White(), 12.0f);
    screen.imgCube->raycastTarget = false;
    Node* count = Panel(node, "NumberCube");
    Rect(count)->SetFixed({0.0f, 0.5f}, {190.0f, 100.0f}, {205.0f, 0.0f});
    screen.numberCube = count->AddComponent<engine::Text>();
    screen.numberCube->fontSize = 64.0f;
    screen.numberCube->color = kInk;
    screen.numberCube->raycastTarget = false;
    node->SetActive(false);
    screen.remainCubeContainer = node;
}

void BuildPalette(PaintingScreen& screen) {
    Node* strip = Panel(screen.gameplayUI, "ColorScroll");
    EdgeStrip(strip, false, kPaletteHeight + kPaletteLift, 0.0f);
    AddImage(strip, kPaletteBar, 0.0f);
    Node* listNode = Panel(strip, "List");
    Inset(listNode, 0.0f, 0.0f, 0.0f, kPaletteLift);
    Panel(listNode, "Content");  // the list's first child is its content
    listNode->SetActive(false);
    auto* palette = listNode->AddComponent<ScrollViewController>();
    palette->colorNumberPrefab = ColorButtonTemplate();
    auto* list = listNode->AddComponent<engine::ScrollList>();
    list->axis = engine::ScrollAxis::Horizontal;
    list->spacing = 20.0f;
    list->padding = 30.0f;
    listNode->SetActive(true);
    screen.colorNumberScrollView = listNode;
    screen.palette = palette;
}

void BuildPicker(PaintingScreen& screen) {
    Node* panel = Panel(screen.gameplayUI, "ColorPicker");
    RectTransform* rect = Rect(panel);
    const float side = 12.0f * 88.0f + 8.0f;  // 12 columns of 80 + 8 units
    const float height = 11.0f * 88.0f + 8.0f;
    rect->SetFixed({0.5f, 0.0f}, {side, height}, {0.0f, 400.0f});
    rect->pivot = {0.5f, 0.0f};
    AddImage(panel, kPanel, 24.0f);
    Node* viewport = Panel(panel, "Viewport");
    Rect(viewport)->SetStretch();
    Node* content = Panel(viewport, "Content");
    Rect(content)->SetStretch();
    content->SetActive(false);
    auto* picker = content->AddComponent<ScrollViewController>();
    picker->isColorScroll = true;
    picker->imageColor = SwatchTemplate();
    picker->defaultButton = DefaultButtonTemplate();
    content->SetActive(true);  // builds the entries and hides the panel
    screen.colorScrollView = panel;
    screen.picker = picker;

    Node* opener = Panel(screen.gameplayUI, "ColorPickerButton");
    Rect(opener)->SetFixed({1.0f, 0.0f}, {120.0f, 120.0f}, {-100.0f, 320.0f});
    AddImage(opener, kPanel, 60.0f);
    // Three small discs in primary hues: the picker's icon.
    const Color hues[] = {
        {0.93f, 0.26f, 0.26f, 1.0f}, {0.25f, 0.70f, 0.35f, 1.0f}, {0.25f, 0.45f, 0.90f, 1.0f}};
    const Vec2 spots[] = {{-18.0f, 14.0f}, {18.0f, 14.0f}, {0.0f, -18.0f}};
    for (int i = 0; i < 3; ++i) {
        Node* dot = Panel(opener, "Dot" + std::to_string(i));
        Rect(dot)->SetFixed({0.5f, 0.5f}, {40.0f, 40.0f}, spots[i]);
        AddImage(dot, hues[i], 20.0f)->raycastTarget = false;
    }
    screen.pickerButton = opener->AddComponent<engine::Button>();
}

void BuildLoadingOverlay(PaintingScreen& screen, const GameConfig& config, Node* canvas) {
    Node* overlay = Panel(canvas, "LoadingUI");
    Rect(overlay)->SetStretch();
    Node* container = Panel(overlay, "Container");
    Rect(container)->SetStretch();
    AddImage(container, Color{0.08f, 0.09f, 0.12f, 0.72f}, 0.0f);
    engine::Text* label =
        Label(container, "LoadingText", config.loadingUI.loadingContent, 80.0f, Color::White());
    overlay->SetActive(false);
    auto* loading = overlay->AddComponent<LoadingUIController>(config.loadingUI);
    loading->container = container;
    loading->loadingText = label;
    overlay->SetActive(true);  // hides the overlay: it starts hidden
    screen.loading = loading;
}

}  // namespace

PaintingScreen PaintingScreen::Build(engine::Scene& scene, const GameConfig& config) {
    PaintingScreen screen;
    screen.canvas = scene.CreateNode("Canvas");
    Rect(screen.canvas);
    screen.canvas->AddComponent<engine::Canvas>()->expand = true;
    screen.selectUI = Panel(screen.canvas, "SelectUI");
    Rect(screen.selectUI)->SetStretch();
    screen.gameplayUI = Panel(screen.canvas, "GameplayUI");
    Rect(screen.gameplayUI)->SetStretch();
    BuildBackButton(screen);
    BuildRemainDisplay(screen);
    BuildPalette(screen);
    BuildPicker(screen);
    screen.gameplayUI->SetActive(false);
    BuildLoadingOverlay(screen, config, screen.canvas);
    return screen;
}

}  // namespace Kelvane
