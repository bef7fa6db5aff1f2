#pragma once
// The in-game stand-in for a native alert where the platform has none (desktops): a modal
// card with a title, a message and an OK button over a dimmed screen, which takes every
// touch until OK closes it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kelvane {

class AlertModal final : public engine::ComponentT<AlertModal> {
public:
    engine::Handle<engine::Node> panel;  // shown while the alert is up
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> message;
    engine::Handle<engine::Button> okButton;

    // The platform's native alert when it has one, else this modal (when there is one).
    static void ShowAlert(const std::string& title, const std::string& message, AlertModal* fallback);

    void Show(const std::string& titleText, const std::string& messageText);
    void Hide();
    bool IsShowing() const;

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
