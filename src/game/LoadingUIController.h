#pragma once
// The loading overlay shown while a model is being opened. It starts hidden: `isShowing`
// starts true so that the hide on creation takes effect.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace Kelvane {

class LoadingUIController final : public engine::ComponentT<LoadingUIController> {
public:
    engine::Handle<engine::Node> container;  // the overlay panel
    std::string loadingContent = "LOADING";
    bool isShowing = true;

    // Shows the overlay unless it is up already.
    void Show();
    // Hides the overlay when it is up.
    void Hide();

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
