#pragma once
// Builds the two colour panels of the painting screen, in two modes:
//
//   numbered palette (isColorScroll false): on the node of a horizontal engine::ScrollList, as
//     its data source. CreateColorNumber binds one button per colour group of the open model
//     (every root child but the last, the ground quad); the list makes and recycles the
//     button cells from colorNumberPrefab and binds each to its colour index as it comes into
//     view. A click selects the colour and hides the picker.
//   colour picker (isColorScroll true): on the node that holds the picker's entries. When
//     created it lays out 124 entries in a grid, in this order: the default button, 85 hues
//     (h = 0, 3, ..., 252 of 255, full saturation and value), 19 reds darkening towards
//     black, 19 greys from dark to light; then it hides the panel two levels above it.
//
// The selected colour's button is highlighted from the ChangeCurrentColorEvent that follows
// the build; a button bound later (scrolled into view) takes the highlight when its colour
// is the one that event last selected.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/ScrollCellHandler.h"

namespace Kelvane {

class ColorButtonController;

class ScrollViewController final : public engine::ComponentT<ScrollViewController>,
                                   public engine::ScrollDataSource {
public:
    engine::Handle<engine::Node> currentModel;              // the model root the palette shows
    std::shared_ptr<const engine::Node> imageColor;         // template of a picker swatch
    std::shared_ptr<const engine::Node> colorNumberPrefab;  // template of a numbered button
    std::shared_ptr<const engine::Node> defaultButton;      // template of the picker's default button
    bool isColorScroll = false;
    int count = 0;  // swatches the picker made (123), the default button not counted

    // Picker grid: entries per row, entry side and gap, in reference units.
    int columns = 12;
    float entrySize = 80.0f;
    float entrySpacing = 8.0f;

    // Rebuilds the numbered palette for the painting controller's current model.
    void CreateColorNumber();
    // Builds the colour picker (runs on creation when isColorScroll is set).
    void CreateListColor();
    // The picker's swatch colours in order (hues, reds, greys).
    static std::vector<engine::Color> PickerColors();

    // Binds a button cell to colour group `index` of currentModel.
    void BindButton(ColorButtonController& button, int index);
    // Detaches a cell that goes back to the pool from its group and its clicks.
    void UnbindButton(ColorButtonController& button);

    int ScrollCellCount() override;
    const engine::Node* ScrollCellTemplate() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void OnChangeCurrentColor(int colorIndex);
    engine::Node* AddEntry(const engine::Node& entryTemplate, int position);

    int groupCount_ = 0;
    int selected_ = -1;  // the colour index the last ChangeCurrentColorEvent selected
};

}  // namespace Kelvane
