/*
 * Builds the node tree for two full-screen advert cards and a banner, then runs the advert on show
 * from the game clock. Everything is built hidden before Create returns, so an advert or banner
 * can be requested at once. Show fills a card and stamps the start time, and Update derives the
 * turning picture, the countdown and the end from the time since then. Click, back key and timeout
 * all end in Close, which hides the cards before reporting through onClosed. Both cards share one
 * set of running state, so one full-screen advert runs at a time; the banner is independent of it.
 */
#include "engine/platform/HouseAdOverlay.h"

#include <cmath>
#include <numbers>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr Color kBackdrop{0.07f, 0.08f, 0.11f, 0.97f};
constexpr Color kCardColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kPictureBack{0.93f, 0.94f, 0.96f, 1.0f};
constexpr Color kInkColor{0.16f, 0.17f, 0.20f, 1.0f};
constexpr Color kMutedColor{0.45f, 0.46f, 0.50f, 1.0f};
constexpr Color kTagColor{1.0f, 1.0f, 1.0f, 0.16f};
constexpr Color kBannerColor{1.0f, 0.74f, 0.24f, 1.0f};
constexpr float kBannerHeight = 150.0f;
// Dot centres lie 78 units from the middle; with a dot's half size of 8 they reach 86, inside the
// 90 unit half of the 180 unit ring node.
constexpr float kRingRadius = 78.0f;
constexpr float kDotSize = 16.0f;
// Seconds for the picture to turn half round (it is seen edge-on in between).
constexpr double kHalfTurnSeconds = 2.0;

// A child of `parent` at `position` from `anchor`, `size` reference units large.
Node* Place(Node* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
    Node* node = parent->CreateChild(name);
    node->AddComponent<RectTransform>()->SetFixed(anchor, size, position);
    return node;
}

// Decoration passes false for takesPointer, so it does not catch touches meant for a button or the
// backdrop.
Image* AddFill(Node* node, Color color, float radius, bool takesPointer) {
    auto* image = node->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    image->raycastTarget = takesPointer;
    return image;
}

// Captions do not take the pointer, so a label lying on a button leaves the click to the button's
// face. The caller sets the string.
Text* Caption(Node* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position, float fontSize,
              Color color) {
    auto* text = Place(parent, name, anchor, size, position)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->raycastTarget = false;
    return text;
}

// A corner radius of half the height rounds the ends fully: 110 by 110 becomes a circle, 420 by
// 120 a pill. The label's font is 42% of the height, 50.4 for a button 120 high.
Button* RoundButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
                    const std::string& label, Color face, Color ink) {
    Node* node = Place(parent, name, anchor, size, position);
    Image* image = AddFill(node, face, size.y * 0.5f, true);
    Caption(node, "Label", {0.5f, 0.5f}, size, {0.0f, 0.0f}, size.y * 0.42f, ink)->text = label;
    auto* button = node->AddComponent<Button>();
    button->targetGraphic = image;
    return button;
}

}  // namespace

// The root is kept across scene loads because the panels and the handles to them are built only
// once.
HouseAdOverlay* HouseAdOverlay::Create(Scene& scene) {
    Node* root = scene.CreateNode("HouseAds");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->expand = true;
    canvas->sortOrder = kSortOrder;
    auto* overlay = root->AddComponent<HouseAdOverlay>();
    overlay->Build();
    scene.DontDestroyOnLoad(root);
    return overlay;
}

void HouseAdOverlay::Build() {
    Node* root = GetNode();
    BuildInterstitial(root);
    BuildRewarded(root);
    BuildBanner(root);
}

// Builds what both full-screen adverts have in common and leaves it hidden; the callers then add
// their own controls to the panel. The tag and the bottom line are fixed here, while title,
// subtitle and picture wait for Present.
HouseAdOverlay::Card HouseAdOverlay::BuildCard(Node* root, const std::string& name, const std::string& tag,
                                               const std::string& line) {
    Card card;
    Node* panel = root->CreateChild(name);
    panel->AddComponent<RectTransform>()->SetStretch();
    AddFill(panel, kBackdrop, 0.0f, true);  // takes every touch meant for the game below
    Node* tagNode = Place(panel, "Tag", {0.0f, 1.0f}, {330.0f, 76.0f}, {215.0f, -95.0f});
    AddFill(tagNode, kTagColor, 38.0f, false);
    Caption(tagNode, "Text", {0.5f, 0.5f}, {330.0f, 76.0f}, {0.0f, 0.0f}, 34.0f, Color::White())->text = tag;

    Node* body = Place(panel, "Card", {0.5f, 0.5f}, {860.0f, 1180.0f}, {0.0f, -20.0f});
    AddFill(body, kCardColor, 56.0f, false);
    // Turning, the picture narrows to its upright axis over the card.
    Node* turning = Place(body, "Picture", {0.5f, 1.0f}, {640.0f, 640.0f}, {0.0f, -390.0f});
    // The image and the node scaled for turning are the same node, so the card and its texts stay
    // still while the picture turns.
    card.picture = AddFill(turning, Color::White(), 40.0f, false);
    card.turning = turning;
    card.title = Caption(body, "Title", {0.5f, 1.0f}, {780.0f, 110.0f}, {0.0f, -800.0f}, 80.0f, kInkColor);
    card.subtitle =
        Caption(body, "Subtitle", {0.5f, 1.0f}, {780.0f, 70.0f}, {0.0f, -885.0f}, 44.0f, kMutedColor);
    Caption(body, "Line", {0.5f, 0.0f}, {780.0f, 70.0f}, {0.0f, 120.0f}, 40.0f, kMutedColor)->text = line;
    panel->SetActive(false);
    card.panel = panel;
    return card;
}

void HouseAdOverlay::BuildInterstitial(Node* root) {
    interstitial_ = BuildCard(root, "Interstitial", "ADVERTISEMENT", "New to paint in CUBEPAINT");
    Node* panel = interstitial_.panel.Get();
    Button* close = RoundButton(panel, "Close", {1.0f, 1.0f}, {110.0f, 110.0f}, {-95.0f, -95.0f}, "\xC3\x97",
                                Color::White(), kInkColor);
    // The click handler holds a handle instead of a bare pointer and resolves it at each click, so
    // it does nothing once the overlay is gone. The showing_ test drops a click that arrives after
    // the advert has closed.
    Handle<HouseAdOverlay> self = this;
    close->onClick.Subscribe([self] {
        if (HouseAdOverlay* overlay = self.Get(); overlay != nullptr && overlay->showing_) {
            overlay->Close(true);
        }
    });
    close_ = close->GetNode();
    // The countdown has the same anchor, size and position as the close button; Update keeps
    // exactly one of the two active.
    closeCountdown_ =
        Caption(panel, "Countdown", {1.0f, 1.0f}, {110.0f, 110.0f}, {-95.0f, -95.0f}, 50.0f, Color::White());
}

void HouseAdOverlay::BuildRewarded(Node* root) {
    rewarded_ = BuildCard(root, "Rewarded", "REWARDED AD", "Watch to the end for your reward");
    Node* panel = rewarded_.panel.Get();
    Node* ring = Place(panel, "Ring", {1.0f, 1.0f}, {180.0f, 180.0f}, {-120.0f, -120.0f});
    // The dots must be the ring's first children, in this order, because Update finds them by
    // child index.
    for (int i = 0; i < kRingDots; ++i) {
        // Clockwise from the top, as a clock's hand runs.
        const double angle = std::numbers::pi * 2.0 * i / kRingDots;
        // Sine for x and cosine for y start the circle at the top: dot 0 is at (0, 78) and dot 10,
        // a quarter round, at (78, 0).
        const Vec2 at{static_cast<float>(std::sin(angle)) * kRingRadius,
                      static_cast<float>(std::cos(angle)) * kRingRadius};
        AddFill(Place(ring, "Dot" + std::to_string(i), {0.5f, 0.5f}, {kDotSize, kDotSize}, at),
                Color::White(), kDotSize * 0.5f, false);
    }
    // Added after the dots so that child indexes 0 to 39 remain theirs.
    secondsLeft_ =
        Caption(ring, "Seconds", {0.5f, 0.5f}, {140.0f, 100.0f}, {0.0f, 0.0f}, 64.0f, Color::White());
    ring_ = ring;
    Button* skip = RoundButton(panel, "Skip", {0.5f, 0.0f}, {420.0f, 120.0f}, {0.0f, 150.0f}, "SKIP",
                               Color{1.0f, 1.0f, 1.0f, 0.9f}, kInkColor);
    Handle<HouseAdOverlay> self = this;
    skip->onClick.Subscribe([self] {
        if (HouseAdOverlay* overlay = self.Get(); overlay != nullptr && overlay->showing_) {
            overlay->Close(false);
        }
    });
}

void HouseAdOverlay::BuildBanner(Node* root) {
    Node* strip = root->CreateChild("Banner");
    // Left without a layout here; ShowBanner sets it each time, since the edge is known only then.
    strip->AddComponent<RectTransform>();
    AddFill(strip, kBannerColor, 0.0f, true);
    auto* text = strip->CreateChild("Text");
    text->AddComponent<RectTransform>()->SetStretch();
    bannerText_ = text->AddComponent<Text>();
    bannerText_->fontSize = 46.0f;
    bannerText_->color = kInkColor;
    bannerText_->raycastTarget = false;
    strip->SetActive(false);
    banner_ = strip;
}

// Overwrites everything the previous advert left on the card. Without a picture, a plain pale
// panel fills its place.
void HouseAdOverlay::Present(Card& card, const HouseAd& ad) {
    card.picture->sprite = ad.picture;
    card.picture->color = ad.picture ? Color::White() : kPictureBack;
    card.title->text = ad.title;
    card.subtitle->text = ad.subtitle;
    card.turning->SetLocalScale(Vec3{1.0f});
}

// Expects no other full-screen advert to be running, since the other card's panel is not hidden
// here. A rewarded advert of 0 seconds closes within this call, so onClosed can run before Show
// returns.
void HouseAdOverlay::Show(HouseAdKind kind, const HouseAd& ad, float seconds) {
    Card& card = kind == HouseAdKind::Interstitial ? interstitial_ : rewarded_;
    Present(card, ad);
    kind_ = kind;
    seconds_ = seconds;
    shownAt_ = Time::Now();
    showing_ = true;
    card.panel->SetActive(true);
    card.panel->SetAsLastSibling();
    // Brings countdown, ring and close button up to date at once, instead of showing the last
    // advert's state until the next frame. It needs kind_, seconds_, shownAt_ and showing_ set
    // first.
    Update();
}

void HouseAdOverlay::Back() {
    if (!showing_) {
        return;
    }
    if (kind_ == HouseAdKind::Rewarded) {
        Close(false);
    } else if (close_->ActiveSelf()) {
        Close(true);
    }
}

// showing_ is cleared and the panels are hidden before the callback, so a handler sees no advert
// running and may start the next one. Nothing is touched after the callback for the same reason.
void HouseAdOverlay::Close(bool watched) {
    showing_ = false;
    interstitial_.panel->SetActive(false);
    rewarded_.panel->SetActive(false);
    if (onClosed) {
        onClosed(kind_, watched);
    }
}

void HouseAdOverlay::ShowBanner(BannerPosition position, const std::string& text) {
    auto* rect = banner_->GetComponent<RectTransform>();
    const float y = position == BannerPosition::Top ? 1.0f : 0.0f;
    // Both anchors and the pivot share the edge's y, so the strip spans the width and grows
    // inwards from that edge: at the top it covers the uppermost 150 units. Calling again moves
    // the strip and replaces its text.
    rect->anchorMin = {0.0f, y};
    rect->anchorMax = {1.0f, y};
    rect->pivot = {0.5f, y};
    rect->sizeDelta = {0.0f, kBannerHeight};
    rect->anchoredPosition = {0.0f, 0.0f};
    bannerText_->text = text;
    banner_->SetActive(true);
}

void HouseAdOverlay::HideBanner() {
    banner_->SetActive(false);
}

void HouseAdOverlay::Update() {
    if (!showing_) {
        return;
    }
    const double t = Time::Now() - shownAt_;
    Card& card = kind_ == HouseAdKind::Interstitial ? interstitial_ : rewarded_;
    // The absolute cosine gives the full width at t = 0, about 0.71 at 0.5 s, 0 at 1 s and the
    // full width again at 2 s, without ever mirroring the picture. The floor of 0.02 below keeps a
    // thin sliver when it is edge-on.
    const auto turn = static_cast<float>(std::abs(std::cos(std::numbers::pi * t / kHalfTurnSeconds)));
    card.turning->SetLocalScale(Vec3{std::max(turn, 0.02f), 1.0f, 1.0f});
    const double left = static_cast<double>(seconds_) - t;
    // An interstitial does not end by itself: when the time is up the close button replaces the
    // countdown. Rounding up shows 3 while 2.1 seconds are left.
    if (kind_ == HouseAdKind::Interstitial) {
        close_->SetActive(left <= 0.0);
        closeCountdown_->GetNode()->SetActive(left > 0.0);
        closeCountdown_->text = std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0))));
        return;
    }
    if (left <= 0.0) {
        Close(true);
        // Close may have started another advert through onClosed, so the values computed above no
        // longer apply.
        return;
    }
    // With 15 of 20 seconds left the share is 0.75, so dots 0 to 29 stay lit and the highest
    // numbers go out first. Rounding up keeps the last dot lit until the end.
    const double share = seconds_ > 0.0f ? left / static_cast<double>(seconds_) : 0.0;
    for (int i = 0; i < kRingDots; ++i) {
        ring_->GetChild(static_cast<std::size_t>(i))
            ->SetActive(i < static_cast<int>(std::ceil(share * kRingDots)));
    }
    secondsLeft_->text = std::to_string(static_cast<int>(std::ceil(left)));
}

}  // namespace engine
