/*
 * Runs two kinds of colour list, chosen by isColorScroll. The number palette takes its group count
 * from the current model, then lets the scroll list recycle a few cells: BindButton ties a cell to
 * a colour group and UnbindButton releases it. The picker instead creates its entries once, in
 * Awake, as a fixed grid of a default button and swatches whose clicks go to ColorSelect. The
 * selected index is remembered here, because the button for it may not exist as a cell when the
 * selection changes.
 */
#include "palette/ScrollViewController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "painting/ColorController.h"
#include "painting/PlayerController.h"
#include "palette/ColorButtonController.h"
#include "palette/ColorSelect.h"

namespace Kelvane {

namespace {

// Hue in 0..1 at full saturation and value.
engine::Color Hue(float h) {
    // Splits the circle into six sectors, in each of which one channel ramps by f. For h = 0.25,
    // h6 is 1.5, so sector 1 with f = 0.5 gives (0.5, 1, 0). The remainder brings h = 1 back to
    // red.
    const float h6 = h * 6.0f;
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    switch (sector) {
        case 0:
            return {1.0f, f, 0.0f, 1.0f};
        case 1:
            return {1.0f - f, 1.0f, 0.0f, 1.0f};
        case 2:
            return {0.0f, 1.0f, f, 1.0f};
        case 3:
            return {0.0f, 1.0f - f, 1.0f, 1.0f};
        case 4:
            return {f, 0.0f, 1.0f, 1.0f};
        default:
            return {1.0f, 0.0f, 1.0f - f, 1.0f};
    }
}

ColorController* GroupAt(engine::Node* model, int index, int groupCount) {
    // An index outside the groups, such as the -1 of an unbound button, yields null instead of
    // reaching GetChild.
    if (model == nullptr || index < 0 || index >= groupCount) {
        return nullptr;
    }
    return model->GetChild(static_cast<std::size_t>(index))->GetComponent<ColorController>();
}

}  // namespace

std::vector<engine::Color> ScrollViewController::PickerColors() {
    std::vector<engine::Color> colors;
    // Gives 85 hues. It ends at 252 because 255 would be hue 1, the same red as the first.
    for (int h = 0; h <= 252; h += 3) {
        colors.push_back(Hue(static_cast<float>(h) / 255.0f));
    }
    // Stepped by repeated single-precision addition, which stops after 0.95: 19 values.
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
        colors.emplace_back(1.0f - t, 0.0f, 0.0f, 1.0f);
    }
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
        colors.emplace_back(t, t, t, 1.0f);
    }
    return colors;
}

void ScrollViewController::Awake() {
    // The number palette is not built here, since it needs a model; CreateColorNumber fills it.
    if (isColorScroll) {
        CreateListColor();
    }
}

void ScrollViewController::OnEnable() {
    // The picker has no numbered buttons to highlight, so it does not follow the selection.
    if (!isColorScroll) {
        PlayerController::ChangeCurrentColorEvent.Subscribe(this,
                                                            &ScrollViewController::OnChangeCurrentColor);
    }
}

void ScrollViewController::OnDisable() {
    PlayerController::ChangeCurrentColorEvent.Unsubscribe(this, &ScrollViewController::OnChangeCurrentColor);
}

void ScrollViewController::RemapReferences(const engine::CloneMap& map) {
    currentModel = map.Map(currentModel);
}

void ScrollViewController::OnChangeCurrentColor(int colorIndex) {
    // Only recorded here: bound buttons hear the event themselves, and BindButton uses the value
    // for cells that scroll into view later.
    selected_ = colorIndex;
}

void ScrollViewController::CreateColorNumber() {
    currentModel = PlayerController::currentModel;
    engine::Node* model = currentModel.Get();
    // The model's last child is not a colour group and gets no button: 9 children make 8 buttons.
    // An empty model gives 0, not -1.
    groupCount_ = model != nullptr && model->ChildCount() > 0 ? static_cast<int>(model->ChildCount()) - 1 : 0;
    selected_ = -1;
    auto* list = node().GetComponent<engine::ScrollList>();
    if (list == nullptr) {
        engine::Log::Error("Palette " + node().Name() + ": no scroll list on the palette node");
        return;
    }
    list->SetScrollPosition(0.0f);
    // Comes after the count and selection are set, because binding the cells relies on both.
    list->RefillCells(0);
}

int ScrollViewController::ScrollCellCount() {
    // The picker's entries are ordinary children made by CreateListColor, so it offers the list no
    // cells.
    return isColorScroll ? 0 : groupCount_;
}

const engine::Node* ScrollViewController::ScrollCellTemplate() {
    return colorNumberPrefab.get();
}

void ScrollViewController::BindButton(ColorButtonController& button, int index) {
    ColorController* group = GroupAt(currentModel.Get(), index, groupCount_);
    if (engine::Button* clickable = button.button.Get()) {
        // A recycled cell still carries the handlers of its former index; without this a click
        // would select that colour too.
        clickable->onClick.Clear();
        clickable->onClick.Subscribe([index] {
            if (PlayerController* player = GameManager::Player()) {
                player->ChangeColorIndex(index, true, false);
            }
        });
        clickable->onClick.Subscribe([] {
            if (PlayerController* player = GameManager::Player()) {
                player->ShowColorScroll(false);
            }
        });
    }
    // The colour goes in before the highlight, which copies it from the button's image. A missing
    // group leaves the button clear.
    button.SetColor(group != nullptr ? group->currentColor : engine::Color::Clear());
    if (engine::Text* number = button.indexText.Get()) {
        number->text = std::to_string(index + 1);
    }
    // Switched off first, as the cell may have shown the selected colour in its previous use.
    button.UnHighlight();
    button.SetIndex(index);
    if (index == selected_) {
        button.HighLight();
    }
    if (group != nullptr) {
        group->thisColorBtnController = &button;
    }
}

void ScrollViewController::UnbindButton(ColorButtonController& button) {
    if (engine::Button* clickable = button.button.Get()) {
        clickable->onClick.Clear();
    }
    // Needs the old index, so it runs before the index is reset. The group's link is cut only if
    // it still points to this button; another cell may have been bound to the same group
    // meanwhile.
    if (ColorController* group = GroupAt(currentModel.Get(), button.Index(), groupCount_);
        group != nullptr && group->thisColorBtnController.Get() == &button) {
        group->thisColorBtnController = nullptr;
    }
    button.UnHighlight();
    button.SetIndex(-1);
}

engine::Node* ScrollViewController::AddEntry(const engine::Node& entryTemplate, int position) {
    engine::Node* entry = GetScene()->Instantiate(entryTemplate, GetNode());
    auto* rect = entry->GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        rect = entry->AddComponent<engine::RectTransform>();
    }
    // Fills row by row, so columns must not be 0. With 4 columns, size 40 and spacing 10, position
    // 5 falls in column 1, row 1 and is placed at (60, -60).
    const int column = position % columns;
    const int row = position / columns;
    const float step = entrySize + entrySpacing;
    // Anchor and pivot sit at the parent's top left corner, which is why rows go down with
    // negative y.
    rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    rect->sizeDelta = {entrySize, entrySize};
    rect->anchoredPosition = {entrySpacing + static_cast<float>(column) * step,
                              -(entrySpacing + static_cast<float>(row) * step)};
    return entry;
}

void ScrollViewController::CreateListColor() {
    if (GetScene() == nullptr || !imageColor || !defaultButton) {
        engine::Log::Error("Colour picker " + node().Name() +
                           ": the swatch or default button template is missing");
        return;
    }
    int position = 0;
    // The default button takes position 0, so the swatches start at position 1.
    engine::Node* reset = AddEntry(*defaultButton, position++);
    auto* resetSelect = reset->GetComponent<ColorSelect>();
    if (auto* clickable = reset->GetComponent<engine::Button>();
        clickable != nullptr && resetSelect != nullptr) {
        clickable->onClick.Subscribe(resetSelect, &ColorSelect::ChangeColorDefault);
    }
    // Counts the swatches alone, without the default button.
    count = 0;
    for (const engine::Color& color : PickerColors()) {
        engine::Node* swatch = AddEntry(*imageColor, position++);
        if (auto* image = swatch->GetComponent<engine::Image>()) {
            // ColorSelect::ChangeColor reads this image's colour on a click, so it is the swatch's
            // value as well as its look.
            image->color = color;
        }
        auto* select = swatch->GetComponent<ColorSelect>();
        if (auto* clickable = swatch->GetComponent<engine::Button>();
            clickable != nullptr && select != nullptr) {
            clickable->onClick.Subscribe(select, &ColorSelect::ChangeColor);
        }
        ++count;
    }
    engine::Node* parent = node().Parent();
    // The panel two levels up is hidden only after the grid is complete; with no such ancestor
    // nothing is hidden.
    if (engine::Node* panel = parent != nullptr ? parent->Parent() : nullptr) {
        panel->SetActive(false);
    }
}

}  // namespace Kelvane
