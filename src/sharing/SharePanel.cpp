/*
 * Builds the share panel's node tree and wires it up. Small builders make the parts; those the
 * controller must reach later go into its public fields, and SharePanel collects the buttons and
 * overlays for the caller. The toast and the alert hang on the canvas rather than on the panel's
 * root, so hiding the panel does not hide them. The controller's fields must be filled before its
 * Awake runs, because Awake reads the buttons, the frame and the pictures; the root is therefore
 * expected to be inactive.
 */
#include "sharing/SharePanel.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Widgets.h"
#include "sharing/AlertModal.h"
#include "sharing/ShareUIController.h"
#include "sharing/Toast.h"

namespace Kelvane {

namespace {

using engine::Button;
using engine::Color;
using engine::Node;
using engine::Vec2;
using namespace widgets;

// kShade is opaque and hides what lies behind the panel; kDim, at 0.62 alpha, lets it show through
// behind an alert.
constexpr Color kShade{0.10f, 0.11f, 0.14f, 1.0f};
constexpr Color kDim{0.08f, 0.09f, 0.12f, 0.62f};
constexpr Color kPaper{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color kTrack{0.30f, 0.31f, 0.36f, 1.0f};
constexpr Color kMuted{0.72f, 0.74f, 0.80f, 1.0f};
// The preview frame's width; its height follows the picture.
constexpr float kFrameWidth = 680.0f;

// Returns the outer node, so switching that one node shows or hides the line. It is not hidden
// here; the controller's Awake does that.
Node* Message(Node* parent, const std::string& name, const std::string& text) {
    Node* node = Panel(parent, name);
    Rect(node)->SetStretch(40.0f);
    engine::Text* label = Label(node, "Text", text, 44.0f, kInk);
    label->wrap = true;
    return node;
}

void BuildPreview(Node* root, ShareUIController& share) {
    Node* frame =
        Fixed(root, "Container", {0.5f, 1.0f}, {kFrameWidth, kFrameWidth * 16.0f / 9.0f}, {0.0f, -230.0f});
    // Pinned by its top edge: ScaleContainer later changes the frame's height, and then only the
    // lower edge moves. The starting height is 680 * 16 / 9, about 1209 units.
    Rect(frame)->pivot = {0.5f, 1.0f};
    AddImage(frame, kPaper, 12.0f, false);
    share.container = frame;
    Node* still = Fixed(frame, "StaticImage", {0.5f, 0.5f}, {kFrameWidth, kFrameWidth}, {0.0f, 0.0f});
    auto* image = still->AddComponent<engine::Image>();
    image->raycastTarget = false;
    share.staticImage = image;
    share.clipPlayer = Fixed(frame, "ClipPlayer", {0.5f, 0.5f}, {kFrameWidth, kFrameWidth}, {0.0f, 0.0f});
    share.noImageMsg = Message(frame, "NoImageMsg", "No picture was taken.");
    share.noClipMsg = Message(frame, "NoClipMsg", "No clip was recorded.");
}

void BuildStatus(Node* root, ShareUIController& share) {
    Node* bar = Fixed(root, "Statusbar", {0.5f, 0.0f}, {900.0f, 150.0f}, {0.0f, 330.0f});
    engine::Text* text = Label(bar, "StatusText", "", 44.0f, Color::White(), true);
    Rect(text->GetNode())->SetFixed({0.5f, 1.0f}, {900.0f, 80.0f}, {0.0f, -40.0f});
    share.statusText = text;
    Node* track = Fixed(bar, "Track", {0.5f, 0.0f}, {900.0f, 36.0f}, {0.0f, 30.0f});
    AddImage(track, kTrack, 18.0f, false);
    Node* fill = Panel(track, "Fill");
    Rect(fill)->SetStretch();
    engine::Image* progress = AddImage(fill, kAccent, 18.0f, false);
    // ShowProgress drives the bar through fillAmount, from 0 to 1. The fill is stretched over the
    // whole track, so 0.5 covers half of its 900 units.
    progress->type = engine::ImageType::Filled;
    progress->fillMethod = engine::FillMethod::Horizontal;
    progress->fillAmount = 0.0f;
    share.progressBar = progress;
    share.statusbar = bar;
}

// Taking the offsets as button centres on the 960-unit bar, GIF spans 10 to 240, PNG 260 to 490
// and SHARE 570 to 950, so a wider or an extra button needs them worked out again. The format
// buttons go to both the panel and the controller: Build binds their clicks, the controller tints
// them.
void BuildToolbar(Node* root, SharePanel& panel, ShareUIController& share) {
    Node* bar = Fixed(root, "Toolbar", {0.5f, 0.0f}, {960.0f, 150.0f}, {0.0f, 150.0f});
    panel.gifButton = TextButton(bar, "GifButton", {0.0f, 0.5f}, {230.0f, 130.0f}, {125.0f, 0.0f}, "GIF",
                                 Color::White(), kInk, 50.0f);
    panel.pngButton = TextButton(bar, "PngButton", {0.0f, 0.5f}, {230.0f, 130.0f}, {375.0f, 0.0f}, "PNG",
                                 Color::White(), kInk, 50.0f);
    panel.shareButton = TextButton(bar, "ShareButton", {1.0f, 0.5f}, {380.0f, 130.0f}, {-200.0f, 0.0f},
                                   "SHARE", kAccent, kInk, 54.0f);
    share.toolbar = bar;
    share.gifButton = panel.gifButton;
    share.pngButton = panel.pngButton;
}

Node* Logo(Node* root, const std::string& name, const std::string& text, float y) {
    Node* logo = Fixed(root, name, {0.5f, 0.0f}, {700.0f, 60.0f}, {0.0f, y});
    Label(logo, "Text", text, 34.0f, kMuted, true);
    return logo;
}

// The component sits on the host and only the card is switched off, so hiding a notice does not
// deactivate the node that carries the Toast.
Toast* BuildToast(Node* canvas) {
    Node* host = Panel(canvas, "Toast");
    Rect(host)->SetStretch();
    Node* card = Fixed(host, "Card", {0.5f, 0.0f}, {980.0f, 230.0f}, {0.0f, 420.0f});
    AddImage(card, Color{0.13f, 0.14f, 0.17f, 0.94f}, 40.0f, false);
    engine::Text* text = Label(card, "Text", "", 38.0f, Color::White());
    Rect(text->GetNode())->SetStretch(30.0f);
    text->wrap = true;
    card->SetActive(false);
    auto* toast = host->AddComponent<Toast>();
    toast->panel = card;
    toast->label = text;
    return toast;
}

// As with the toast, the component is on the host and the hidden node is its child, so Start can
// bind the OK button before the first alert is shown.
AlertModal* BuildAlert(Node* canvas) {
    Node* host = Panel(canvas, "AlertUI");
    Rect(host)->SetStretch();
    Node* panel = Panel(host, "Panel");
    Rect(panel)->SetStretch();
    Node* dim = Panel(panel, "Backdrop");
    Rect(dim)->SetStretch();
    AddImage(dim, kDim, 0.0f);  // takes the touches the card leaves
    Node* card = Fixed(panel, "Card", {0.5f, 0.5f}, {880.0f, 620.0f}, {0.0f, 0.0f});
    AddImage(card, kCard, 48.0f);
    auto* alert = host->AddComponent<AlertModal>();
    alert->title = Label(Fixed(card, "Title", {0.5f, 1.0f}, {800.0f, 110.0f}, {0.0f, -95.0f}), "Text", "",
                         64.0f, kInk, true);
    engine::Text* message = Label(Fixed(card, "Message", {0.5f, 1.0f}, {780.0f, 250.0f}, {0.0f, -300.0f}),
                                  "Text", "", 42.0f, kInk);
    message->wrap = true;
    alert->message = message;
    alert->okButton = TextButton(card, "OkButton", {0.5f, 0.0f}, {420.0f, 130.0f}, {0.0f, 110.0f}, "OK",
                                 kAccent, kInk, 56.0f);
    panel->SetActive(false);
    alert->panel = panel;
    return alert;
}

}  // namespace

SharePanel SharePanel::Build(Node* canvas, Node* root) {
    SharePanel panel;
    Node* backdrop = Panel(root, "Backdrop");
    Rect(backdrop)->SetStretch();
    AddImage(backdrop, kShade, 0.0f);
    Label(Fixed(root, "Title", {0.5f, 1.0f}, {700.0f, 120.0f}, {0.0f, -130.0f}), "Text", "SHARE", 80.0f,
          Color::White(), true);
    panel.exitButton = TextButton(root, "ExitButton", {1.0f, 1.0f}, {120.0f, 120.0f}, {-100.0f, -130.0f},
                                  "\xE2\x9C\x95", kIdle, kInk, 56.0f);  // U+2715, a cross
    auto* share = root->AddComponent<ShareUIController>();
    BuildPreview(root, *share);
    BuildToolbar(root, panel, *share);
    // Built after the preview and the toolbar but before the status line and the logos; where
    // siblings stack in creation order, it covers the controls and leaves the progress readable.
    Node* modal = Panel(root, "Modal");
    Rect(modal)->SetStretch();
    AddImage(modal, Color{0.0f, 0.0f, 0.0f, 0.25f}, 0.0f);
    share->modal = modal;
    BuildStatus(root, *share);
    share->giphyLogo = Logo(root, "GiphyLogo", "POWERED BY GIPHY", 50.0f);
    share->attributionLogo = Logo(root, "AttributionLogo", "GIF MADE WITH CUBEPAINT", 260.0f);
    share->exitBtn = panel.exitButton;
    panel.toast = BuildToast(canvas);
    panel.alert = BuildAlert(canvas);
    share->toast = panel.toast;
    share->alert = panel.alert;
    // SwitchFormat toggles, so the check keeps a tap on GIF from switching to PNG when GIF is
    // already chosen. The handle, unlike a raw pointer, yields null once the controller is gone.
    panel.gifButton->onClick.Subscribe([share = engine::Handle<ShareUIController>(share)] {
        if (ShareUIController* s = share.Get(); s != nullptr && s->ImageType() != ImageFormat::GIF) {
            s->SwitchFormat();
        }
    });
    panel.pngButton->onClick.Subscribe([share = engine::Handle<ShareUIController>(share)] {
        if (ShareUIController* s = share.Get(); s != nullptr && s->ImageType() != ImageFormat::PNG) {
            s->SwitchFormat();
        }
    });
    panel.shareButton->onClick.Subscribe([share = engine::Handle<ShareUIController>(share)] {
        if (ShareUIController* s = share.Get()) {
            s->Share();
        }
    });
    // The returned pointers own nothing; they hold only as long as the built nodes live.
    panel.controller = share;
    return panel;
}

}  // namespace Kelvane
