#pragma once
// The loading overlay shown while a model is being opened, with its label's dot animation.
// It starts hidden: `isShowing` starts true so that the hide on creation takes effect.
//
// The label while the overlay is up (one animation at a time):
//   Show        the label reads loadingContent; the animation starts with count 0
//   +0.25 s     count 0: "." is appended ("LOADING."), count 1
//   +0.50 s     count 1: the label is set back to loadingContent ("LOADING"), count 0
//   ...         and so on, four changes a second, until the label is inactive or Hide runs
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"

namespace engine {
class Text;
}

namespace Kelvane {

class LoadingUIController final : public engine::ComponentT<LoadingUIController> {
public:
    engine::Handle<engine::Node> container;    // the overlay panel
    engine::Handle<engine::Text> loadingText;  // the animated label
    std::string loadingContent = "LOADING";    // the label without dots
    bool isShowing = true;
    engine::Coroutine loadingAniCoroutine;  // the running dot animation

    // Shows the overlay and starts the dot animation, unless it is up already.
    void Show();
    // Stops the animation and hides the overlay when it is up.
    void Hide();

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Task CR_LoadingAnimation(int count);
};

}  // namespace Kelvane
