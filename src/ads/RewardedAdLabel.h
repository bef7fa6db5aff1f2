#pragma once
// The label of the popup's watch-ad button: what the button offers while a rewarded
// advertisement is ready, and that none is available otherwise (the button is then not
// interactable, so pressing it grants nothing). Checked every frame, as the button is.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
}

namespace Kelvane {

class RewardedAdLabel final : public engine::ComponentT<RewardedAdLabel> {
public:
    engine::Handle<engine::Text> label;
    std::string readyText = "\xE2\x96\xB6  WATCH AD";
    std::string unavailableText = "NO AD AVAILABLE";

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
