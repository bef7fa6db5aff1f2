#pragma once
// One numbered colour button of the palette: the group's colour, its number and a highlight
// ring that is shown only while the button's colour is the selected one. A light colour's
// ring (cream, near white) would vanish against the palette's white bar, so it is drawn with
// a grey outline.
//
// The buttons are cells of the palette's recycling scroll list: the list binds a cell to a
// colour index as it scrolls into view (ScrollCellIndex, through the palette's
// ScrollViewController) and returns it to its pool when it leaves (ScrollCellReset).
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/ScrollCellHandler.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kelvane {

class ScrollViewController;

class ColorButtonController final : public engine::ComponentT<ColorButtonController>,
                                    public engine::ScrollCellHandler {
public:
    engine::Handle<engine::Button> button;
    engine::Handle<engine::Image> btnImg;        // shows the group's colour
    engine::Handle<engine::Text> indexText;      // shows the colour number
    engine::Handle<engine::Image> highlightImg;  // active only while this colour is selected
    // Around the ring: active while the ring is and its colour is light; may be empty.
    engine::Handle<engine::Image> highlightOutline;

    // The zero-based colour index of the button's group; -1 while unbound.
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // Whether `color` is light enough to need an outline on a white background.
    static bool IsLight(engine::Color color);

    // Activates the highlight in the button's current colour.
    void HighLight();
    void UnHighlight();
    // The button and its highlight take `newColor`; the number is drawn dark or light,
    // whichever reads better on it.
    void SetColor(engine::Color newColor);
    // Highlights this button when `current` is its colour index, else removes the highlight.
    void OnChangeCurrentEvent(int current);

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void ScrollCellPlaced(engine::ScrollList& list) override;
    void ScrollCellIndex(int index) override;
    void ScrollCellReset() override;

private:
    void RefreshHighlightOutline();

    int index_ = -1;
    engine::Handle<ScrollViewController> palette_;  // the palette that binds this cell
};

}  // namespace Kelvane
