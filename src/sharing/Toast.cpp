/*
 * Deadline-driven notice: Show stores the text and an expiry time, and Update hides the panel once
 * the clock reaches it.
 */
#include "sharing/Toast.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace Kelvane {

void Toast::Show(const std::string& text, float seconds) {
    shown_ = text;
    if (engine::Text* t = label.Get()) {
        t->text = text;
    }
    engine::SetActive(panel, true);
    // An absolute time: shown at 10.0 for 4 seconds, it expires at 14.0, and another Show
    // overwrites it.
    hideAt_ = engine::Time::Now() + static_cast<double>(seconds);
}

bool Toast::IsShowing() const {
    const engine::Node* node = panel.Get();
    return node != nullptr && node->ActiveSelf();
}

void Toast::Update() {
    if (IsShowing() && engine::Time::Now() >= hideAt_) {
        engine::SetActive(panel, false);
    }
}

void Toast::RemapReferences(const engine::CloneMap& map) {
    panel = map.Map(panel);
    label = map.Map(label);
}

}  // namespace Kelvane
