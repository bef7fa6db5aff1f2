#pragma once
// One cell of the pack-tab bar: index 0 is the all-models tab, index i the tab of pack i - 1.
// A tab is highlighted (its highlight image shown, its label in highlightColor) while its
// label equals CharacterManager::currentPackName. Enabled cells listen to
// CharacterSelectManager::ChangeCurrentTab, so a recycled copy of the old tab loses its
// highlight too when another tab is chosen.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/ScrollCellHandler.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kelvane {

class ModelPackCallBack final : public engine::ComponentT<ModelPackCallBack>,
                                public engine::ScrollCellHandler {
public:
    engine::Handle<engine::Text> text;
    engine::Handle<engine::Image> highlightImg;
    engine::Color originalColor{0.5f, 0.5f, 0.5f, 1.0f};  // taken from the label on the first binding
    engine::Color highlightColor = engine::Color::White();
    bool first = true;
    engine::Handle<engine::Button> btnComponent;

    void ScrollCellIndex(int index) override;
    // Bound after a model cell on the same node.
    int ScrollCellOrder() const override { return 1; }
    // The tab of pack `Index` (-1: all models) becomes the highlighted one and shows its list.
    void ChangePack(int Index);
    // Label back to originalColor, highlight hidden.
    void ResetBtn();
    void OnChangeCurrentTab();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Highlight();
};

}  // namespace Kelvane
