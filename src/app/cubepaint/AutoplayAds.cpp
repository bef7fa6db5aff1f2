/*
 * Finds a locked model and an unlocked one in the catalogue, then plans taps, waits and checks
 * that take the first through the rewarded advert and the second through the interstitial. Play
 * only queues steps on script_; they run later, as Poll hands the script its frames. Cells and
 * buttons are therefore looked up inside the steps, at the moment they are tapped. Steps added
 * from within a step must run before those already queued behind it, because PlanCell's taps come
 * from inside a Then while PlanOpen and PlanBack are queued right after it. The steps share
 * shownAt_ and readyAt_ for timing and done_ for the summary.
 */
#include "AutoplayAds.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "CatalogueCells.h"
#include "CubeViews.h"
#include "ads/AdDisplayer.h"
#include "ads/PopUpController.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ModelCallBack.h"
#include "engine/core/Format.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/HouseAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "game/GameManager.h"
#include "painting/PlayerController.h"
#include "sharing/Toast.h"

namespace Kelvane {

namespace {

// Turns seconds into frame counts for waits and limits, so 2 * kFps is 60 frames. At another frame
// rate the same limits last a different time.
constexpr int kFps = 30;
// PlanCell gives up after this many drags instead of scrolling a list without end.
constexpr int kMaxDrags = 20;
// 30 seconds at kFps, the limit both for the list to come to rest and for a model to open.
constexpr int kOpenFrames = 900;
constexpr float kSettledSpeed = 20.0f;

// Null when there is no displayer or when its service is of another kind, since the dynamic_cast
// then gives null. Play tests this once; the later steps dereference the result and rely on the
// service staying in place.
engine::HouseAdService* House() {
    const AdDisplayer* ads = AdDisplayer::Instance;
    return ads != nullptr ? dynamic_cast<engine::HouseAdService*>(ads->service.get()) : nullptr;
}

std::string Seconds(double seconds) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << seconds;
    return out.str();
}

// A null node counts as not shown, so the result of a lookup can be passed in directly.
bool Shown(const engine::Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

engine::Node* OverlayPart(const char* path) {
    engine::HouseAdService* house = House();
    engine::Node* overlay = house != nullptr ? house->OverlayNode() : nullptr;
    return overlay != nullptr ? overlay->Find(path) : nullptr;
}

// The pointer goes into the manager's own vector, so it holds only as long as the packs are not
// changed. Indexes out of range give null.
const ModelInPack* ModelAt(int pack, int model) {
    const CharacterManager* packs = CharacterManager::Instance;
    if (packs == nullptr || pack < 0 || model < 0 ||
        static_cast<std::size_t>(pack) >= packs->characterPacks.size()) {
        return nullptr;
    }
    const auto& models = packs->characterPacks[static_cast<std::size_t>(pack)].charactersInPack;
    return static_cast<std::size_t>(model) < models.size() ? &models[static_cast<std::size_t>(model)]
                                                           : nullptr;
}

// The first model, in catalogue order, that is locked (`locked`) or unlocked and none of `not`.
template <class Keep>
bool FirstModel(Keep keep, int& pack, int& model) {
    // The choice is left to `keep`, which gets both indexes and the model. When nothing fits, or
    // there is no manager, the result is false and `pack` and `model` keep their values.
    const CharacterManager* packs = CharacterManager::Instance;
    for (std::size_t p = 0; packs != nullptr && p < packs->characterPacks.size(); ++p) {
        const auto& models = packs->characterPacks[p].charactersInPack;
        for (std::size_t m = 0; m < models.size(); ++m) {
            if (keep(static_cast<int>(p), static_cast<int>(m), models[m])) {
                pack = static_cast<int>(p);
                model = static_cast<int>(m);
                return true;
            }
        }
    }
    return false;
}

// Both catalogue indexes are compared too, so a different model that happened to open does not
// pass for the one tapped.
bool Playing(int pack, int model) {
    const GameManager* game = GameManager::Instance;
    return PlayerController::isPlay && !CharacterSelectManager::hasSelect && game != nullptr &&
           game->GetGameState() == GameState::Playing &&
           CharacterManager::CurrentCharacterPackIndex() == pack &&
           CharacterManager::CurrentCharacterIndex() == model;
}

}  // namespace

AutoplayAds::AutoplayAds(std::function<void(const std::string&)> shoot) : shoot_(std::move(shoot)) {}

bool AutoplayAds::Play(int pack, int model) {
    if (played_) {
        return Running();
    }
    // Set before the checks below, so a round that could not start is not planned again; later
    // calls just report whether the script runs.
    played_ = true;
    if (House() == nullptr) {
        script_.Fail("the advertisement service is not the house adverts (config/game.json adService)");
        return false;
    }
    // Both picks are made before a step runs. With (0,0) painted, (0,1) unlocked and (0,2) locked,
    // `locked` is (0,2) and `other` is (0,1). Since `other` must be unlocked at this point, it
    // cannot be the model about to be unlocked, and the three models differ.
    Pick locked;
    if (!FirstModel([](int, int, const ModelInPack& m) { return !m.IsUnlocked(); }, locked.pack,
                    locked.model)) {
        script_.Fail("no model is locked any more (a fresh --data-dir starts with the locked ones)");
        return false;
    }
    Pick other;
    if (!FirstModel(
            [&](int p, int m, const ModelInPack& candidate) {
                return candidate.IsUnlocked() && !(p == pack && m == model);
            },
            other.pack, other.model)) {
        script_.Fail("no third model to open for the interstitial");
        return false;
    }
    // The unlock part also opens its model, which makes the second one; the interstitial part
    // counts on opening the third, so this order matters.
    PlanUnlock(locked);
    PlanInterstitial(other);
    return Running();
}

// Looks for the cell, and if it is not in view drags once and queues itself again with `attempts`
// raised by one. `then` runs as a step and gets the centre of the cell to tap.
void AutoplayAds::PlanCell(Pick pick, std::function<void(AutoplayScript&, engine::Vec2)> then, int attempts) {
    script_.WaitUntil(
        [] {
            // A cell's centre is good for a tap only while the list stands still; while it
            // scrolls, the cell would have left the point by the time the touch lands.
            engine::Node* list = autoplay::ShownModelList();
            const auto* scroll = list != nullptr ? list->GetComponent<engine::ScrollList>() : nullptr;
            return scroll != nullptr && std::abs(scroll->Velocity()) <= kSettledSpeed;
        },
        kOpenFrames, "the catalogue's model list never came to rest");
    script_.Then([this, pick, then = std::move(then), attempts](AutoplayScript& s) {
        engine::Node* list = autoplay::ShownModelList();
        ModelCallBack* cell = autoplay::CellInView(*list, pick.pack, pick.model);
        if (cell != nullptr) {
            then(s, autoplay::CentreOf(*cell->GetNode()));
            return;
        }
        // The first look has attempts 0, so 20 drags are made and the look after the last of them,
        // with attempts 20, fails.
        if (attempts >= kMaxDrags) {
            s.Fail(
                engine::Format("the cell of model ({0}, {1}) never came into view", pick.pack, pick.model));
            return;
        }
        const autoplay::Drag drag = autoplay::ForwardDrag(*list);
        s.Drag({drag.from}, drag.to - drag.from, 10);
        s.Wait(5);
        PlanCell(pick, then, attempts + 1);
    });
}

void AutoplayAds::PlanUnlock(Pick locked) {
    // Copied now because the steps run after this method has returned. The name is also the
    // preference key that the last check reads. ModelAt cannot give null here, as Play has just
    // found this model.
    const std::string name = ModelAt(locked.pack, locked.model)->modelName;
    // A notice left from sharing goes by itself first.
    script_.WaitUntil(
        [] {
            // The limit is the notice's own time plus one second: a notice of 2 s would give 60 +
            // 30 = 90 frames.
            engine::Runtime* runtime = engine::Runtime::Current();
            const Toast* toast =
                runtime != nullptr ? runtime->ActiveScene().FindObjectOfType<Toast>() : nullptr;
            return toast == nullptr || !toast->IsShowing();
        },
        static_cast<int>(Toast::kSeconds * kFps) + kFps, "a notice stayed up on the catalogue");
    PlanCell(locked, [this, name](AutoplayScript& s, engine::Vec2 at) {
        s.Tap(at);
        s.WaitUntil(
            [] {
                return PopUpController::Instance != nullptr &&
                       Shown(PopUpController::Instance->container.Get());
            },
            10, "tapping the locked model's cell opened no popup");
        s.Wait(6);
        // A check passes by returning an empty string; other text is the failure. The picture is
        // taken after the tests, so it shows a popup that is about this model and has a ready
        // button.
        s.Check([this, name] {
            const PopUpController& popup = *PopUpController::Instance;
            const auto* watch = popup.btnUnlock->GetComponent<engine::Button>();
            if (!popup.isUnlockModel || popup.objectPopUpName != name) {
                return "the popup is not about unlocking " + name;
            }
            if (watch == nullptr || !watch->interactable || !Shown(popup.btnUnlock.Get())) {
                return std::string("the popup's watch-ad button is not ready: no house rewarded advert");
            }
            shoot_("unlock-popup.png");
            return std::string();
        });
        s.Wait(2);
        s.Then([](AutoplayScript& next) {
            next.Tap(autoplay::CentreOf(*PopUpController::Instance->btnUnlock));
        });
        // The overlay part is tested as well as the showing flag, so an interstitial in place of
        // the rewarded advert would not pass.
        s.WaitUntil([] { return House()->IsShowingAd() && Shown(OverlayPart("Rewarded")); }, 10,
                    "the watch-ad button showed no house rewarded advert");
        // A check that cannot fail, used to note the time at which the advert was first seen.
        s.Check([this] {
            shownAt_ = engine::Time::Now();
            return std::string();
        });
        s.Wait(2 * kFps);
        s.Check([this] {
            shoot_("rewarded-ad.png");
            return std::string();
        });
        // Watched to the end: nothing touches it until it closes by itself.
        s.WaitUntil([] { return !House()->IsShowingAd(); },
                    static_cast<int>(House()->Settings().rewardedSeconds * kFps) + kFps,
                    "the house rewarded advert never ended");
        // Leaves two frames after the advert's end before the popup and the stored value are read.
        s.Wait(2);
        s.Check([this, name] {
            const double watched = engine::Time::Now() - shownAt_;
            const PopUpController& popup = *PopUpController::Instance;
            if (Shown(popup.container.Get())) {
                return std::string("the popup stayed up after the advert was watched to its end");
            }
            // The default of 0 makes a missing key fail just like a wrong value.
            if (engine::Preferences::GetInt(name, 0) != 1) {
                return "the watched advert did not store " + name + " = 1";
            }
            done_.push_back(engine::Format(
                "unlock: {0} unlocked by watching the house rewarded advert to its end ({1} s)", name,
                Seconds(watched)));
            return std::string();
        });
    });
    // The same cell is tapped a second time: while locked it opened the popup, and now it has to
    // open the model.
    PlanOpen(locked, "the unlocked model did not open from its cell");
    PlanBack();
}

void AutoplayAds::PlanInterstitial(Pick other) {
    PlanOpen(other, "the third model did not open");
    // Runs once the model is being played, so the reported delay counts from there and not from
    // the tap.
    script_.Check([this] {
        readyAt_ = engine::Time::Now();
        return std::string();
    });
    // Read while planning, to set the time limit below. Play has already found the house service
    // through this instance, so it is not null.
    const AdDisplayer& rules = *AdDisplayer::Instance;
    // The limit is the rules' delay plus 2 s of slack: a delay of 3 s gives (3 + 2) * 30 = 150
    // frames.
    script_.WaitUntil([] { return House()->IsShowingAd() && Shown(OverlayPart("Interstitial")); },
                      static_cast<int>((rules.showInterstitialDelay + 2.0f) * kFps),
                      "no interstitial came up after the third model opened");
    script_.Check([this] {
        shownAt_ = engine::Time::Now();
        return std::string();
    });
    script_.WaitUntil([] { return Shown(OverlayPart("Interstitial/Close")); },
                      static_cast<int>((House()->Settings().interstitialCloseDelay + 1.0f) * kFps),
                      "the interstitial's close button never appeared");
    script_.Wait(3);
    script_.Check([this] {
        shoot_("interstitial.png");
        return std::string();
    });
    script_.Wait(2);
    // The wait before has seen this button on screen, so the lookup finds it, at the place it has
    // now.
    script_.Then([](AutoplayScript& s) { s.Tap(autoplay::CentreOf(*OverlayPart("Interstitial/Close"))); });
    script_.WaitUntil([] { return !House()->IsShowingAd(); }, 10,
                      "the interstitial's close button did not close it");
    // With the model ready at 10.0, the advert seen at 13.0 and gone at 18.2, the line reads 3.0 s
    // and 5.2 s. shownAt_ was used by the unlock part too, and the step above has overwritten it.
    script_.Check([this] {
        done_.push_back(engine::Format(
            "interstitial: came up {0} s after the third model opened, closed with its button after {1} s",
            Seconds(shownAt_ - readyAt_), Seconds(engine::Time::Now() - shownAt_)));
        return std::string();
    });
    PlanBack();
}

// `failure` is captured by copy because the wait that uses it is queued long after the caller's
// string is gone.
void AutoplayAds::PlanOpen(Pick pick, const std::string& failure) {
    PlanCell(pick, [pick, failure](AutoplayScript& s, engine::Vec2 at) {
        s.Tap(at);
        s.WaitUntil([pick] { return Playing(pick.pack, pick.model); }, kOpenFrames, failure);
    });
}

void AutoplayAds::PlanBack() {
    script_.Wait(10);
    script_.Then([](AutoplayScript& s) {
        engine::Node* ui =
            GameManager::Player() != nullptr ? GameManager::Player()->gameplayUI.Get() : nullptr;
        engine::Node* back = ui != nullptr ? ui->Find("BackButton") : nullptr;
        if (!Shown(back)) {
            s.Fail("the back button is not on screen");
            return;
        }
        s.Tap(autoplay::CentreOf(*back));
        // The shown list is part of the condition because a following PlanCell starts from it.
        s.WaitUntil([] { return !PlayerController::isPlay && autoplay::ShownModelList() != nullptr; }, 30,
                    "the back button did not return to the catalogue");
        s.Wait(10);
    });
}

// A line is added when its part has passed, so after a failure the summary holds just the parts
// finished before it.
std::string AutoplayAds::Summary() const {
    std::ostringstream out;
    for (const std::string& line : done_) {
        out << "  " << line << "\n";
    }
    return out.str();
}

}  // namespace Kelvane
