#pragma once
// What the house adverts draw: a canvas of its own, drawn after (above) every other canvas
// and taking the pointer first, kept across scene loads. It holds three panels, each hidden
// until used:
//   "Interstitial"  a full-screen card: the advert's picture turning about its upright axis,
//                   its title and subtitle; the close button ("Close") appears closeDelay
//                   seconds after the advert came up, a countdown stands in its place until
//                   then
//   "Rewarded"      a full-screen showcase of the same kind with a countdown ring ("Ring",
//                   one dot per 1/40 of the time, going out as the time runs) around the
//                   seconds left, and a skip button ("Skip") from the start
//   "Banner"        a strip along the top or the bottom edge naming what it advertises
// A full-screen panel's backdrop covers the whole window, so nothing below takes a touch.
//
// A full-screen advert, frame by frame (t: game-clock seconds since Show):
//   interstitial   t < closeDelay: countdown; t >= closeDelay: "Close" shown; its click (or
//                  Back) hides the panel, then onClosed(Interstitial, true)
//   rewarded       every frame the ring and the seconds follow the time left; "Skip" (or
//                  Back) hides the panel, then onClosed(Rewarded, false); the first frame
//                  with t >= showSeconds hides it, then onClosed(Rewarded, true)
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/platform/AdService.h"

namespace engine {

class Image;
class Scene;
class Text;

enum class HouseAdKind { Interstitial, Rewarded };

// One advert: what it shows.
struct HouseAd {
    SpritePtr picture;  // may be null: the card shows without a picture
    std::string title;
    std::string subtitle;
};

class HouseAdOverlay final : public ComponentT<HouseAdOverlay> {
public:
    static constexpr int kSortOrder = 1000;
    static constexpr int kRingDots = 40;

    // Runs once per closed full-screen advert; `watched`: a rewarded advert ran to its end
    // (always true for an interstitial).
    std::function<void(HouseAdKind, bool watched)> onClosed;

    // A new root "HouseAds" in `scene` with the canvas and its panels, kept across loads.
    static HouseAdOverlay* Create(Scene& scene);

    // Shows a full-screen advert; `seconds`: the interstitial's close delay or the rewarded
    // advert's length.
    void Show(HouseAdKind kind, const HouseAd& ad, float seconds);
    bool IsShowing() const { return showing_; }
    HouseAdKind Showing() const { return kind_; }
    // The back key: skips a rewarded advert, closes an interstitial once its close button shows.
    void Back();

    void ShowBanner(BannerPosition position, const std::string& text);
    void HideBanner();

    void Update() override;

private:
    struct Card {
        Handle<Node> panel;
        Handle<Node> turning;  // the picture's node, scaled to turn
        Handle<Image> picture;
        Handle<Text> title;
        Handle<Text> subtitle;
    };

    void Build();
    Card BuildCard(Node* root, const std::string& name, const std::string& tag, const std::string& line);
    void BuildInterstitial(Node* root);
    void BuildRewarded(Node* root);
    void BuildBanner(Node* root);
    void Present(Card& card, const HouseAd& ad);
    void Close(bool watched);

    Card interstitial_;
    Card rewarded_;
    Handle<Node> close_;
    Handle<Text> closeCountdown_;
    Handle<Node> ring_;
    Handle<Text> secondsLeft_;
    Handle<Node> banner_;
    Handle<Text> bannerText_;

    bool showing_ = false;
    HouseAdKind kind_ = HouseAdKind::Interstitial;
    double shownAt_ = 0.0;
    float seconds_ = 0.0f;
};

}  // namespace engine
