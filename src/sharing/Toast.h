#pragma once
// A short notice at the bottom of the screen that goes by itself: it says what a share did
// on a platform without a share sheet ("Picture saved: ~/Pictures/Cubepaint/...").
//   Show(text)            the node is shown with the text
//   after `seconds`       the node is hidden again; a newer Show starts the time anew
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
}

namespace Kelvane {

class Toast final : public engine::ComponentT<Toast> {
public:
    static constexpr float kSeconds = 4.0f;

    // The node that is shown and hidden (a child of this one, so this one keeps updating).
    engine::Handle<engine::Node> panel;
    engine::Handle<engine::Text> label;

    void Show(const std::string& text, float seconds = kSeconds);
    bool IsShowing() const;
    const std::string& Shown() const { return shown_; }

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::string shown_;
    double hideAt_ = 0.0;
};

}  // namespace Kelvane
