/*
 * Picks one of two texts each frame by the same readiness test as the popup's button, and writes
 * only on a change, so an unchanged label is left alone.
 */
#include "ads/RewardedAdLabel.h"

#include "ads/AdDisplayer.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace Kelvane {

void RewardedAdLabel::Update() {
    engine::Text* text = label.Get();
    if (text == nullptr) {
        return;
    }
    const bool ready = AdDisplayer::Instance != nullptr && AdDisplayer::Instance->CanShowRewardedAd();
    const std::string& wanted = ready ? readyText : unavailableText;
    if (text->text != wanted) {
        text->text = wanted;
    }
}

void RewardedAdLabel::RemapReferences(const engine::CloneMap& map) {
    label = map.Map(label);
}

}  // namespace Kelvane
