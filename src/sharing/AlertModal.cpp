/*
 * Passes an alert down a chain and stops at the first stage that takes it: the platform's native
 * alert, the in-game modal, the log. The modal keeps no flag of its own: the active state of its
 * panel node is what Show and Hide switch and what IsShowing reads.
 */
#include "sharing/AlertModal.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/MobileServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kelvane {

void AlertModal::ShowAlert(const std::string& titleText, const std::string& messageText,
                           AlertModal* fallback) {
    engine::SharePlatform* platform = engine::MobileServices::Share();
    if (platform != nullptr && platform->ShowNativeAlert(titleText, messageText)) {
        return;
    }
    if (fallback != nullptr) {
        fallback->Show(titleText, messageText);
        return;
    }
    engine::Log::Warning("Alert not shown (no way to show it): " + titleText + ": " + messageText);
}

void AlertModal::Start() {
    if (engine::Button* ok = okButton.Get()) {
        ok->onClick.Subscribe(this, &AlertModal::Hide);
    }
}

void AlertModal::Show(const std::string& titleText, const std::string& messageText) {
    if (engine::Text* t = title.Get()) {
        t->text = titleText;
    }
    if (engine::Text* m = message.Get()) {
        m->text = messageText;
    }
    // Shown last, so the card does not appear with the former alert's words.
    engine::SetActive(panel, true);
}

void AlertModal::Hide() {
    engine::SetActive(panel, false);
}

bool AlertModal::IsShowing() const {
    // A panel that is gone counts as not showing.
    const engine::Node* node = panel.Get();
    return node != nullptr && node->ActiveSelf();
}

void AlertModal::RemapReferences(const engine::CloneMap& map) {
    panel = map.Map(panel);
    title = map.Map(title);
    message = map.Map(message);
    okButton = map.Map(okButton);
}

}  // namespace Kelvane
