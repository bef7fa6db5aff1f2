#pragma once
// The completion panel's line naming the finished model, filled each time the panel is
// shown from the current selection ("Heart is painted"); a selection outside the
// configured packs shows a plain line instead.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Kelvane {

class CompleteModelLabel final : public engine::ComponentT<CompleteModelLabel> {
public:
    engine::Handle<engine::Text> label;

    void OnEnable() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
