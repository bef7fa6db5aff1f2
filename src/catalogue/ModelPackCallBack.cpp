/*
 * Binds a recycled tab cell to a pack and moves the highlight when a tab is clicked.
 * ScrollCellIndex fills in the label, wires the button to ChangePack and sets the highlight to
 * match the current pack. ChangePack then clears the old tab, raises ChangeCurrentTab, swaps the
 * visible model list and stores the new pack name. The cells share their state through the statics
 * of CharacterSelectManager and through currentPackName, which has to keep its old value until the
 * event has been raised.
 */
#include "catalogue/ModelPackCallBack.h"

#include <string>

#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sound/SoundManager.h"

namespace Kelvane {

namespace {

void SetShown(const engine::Handle<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.Get()) {
        i->GetNode()->SetActive(shown);
    }
}

}  // namespace

// Exchanges the three handles for what the clone map gives for them, so that a cloned cell works
// on its own label, image and button and not on those of the cell it was cloned from.
void ModelPackCallBack::RemapReferences(const engine::CloneMap& map) {
    text = map.Map(text);
    highlightImg = map.Map(highlightImg);
    btnComponent = map.Map(btnComponent);
}

void ModelPackCallBack::OnEnable() {
    CharacterSelectManager::ChangeCurrentTab.Subscribe(this, &ModelPackCallBack::OnChangeCurrentTab);
}

void ModelPackCallBack::OnDisable() {
    CharacterSelectManager::ChangeCurrentTab.Unsubscribe(this, &ModelPackCallBack::OnChangeCurrentTab);
}

void ModelPackCallBack::ScrollCellIndex(int index) {
    const int pack = index - 1;
    engine::Text* label = text.Get();
    // The label's colour is read on the first binding only: later the cell may be highlighted, and
    // highlightColor would be stored as the normal colour.
    if (first) {
        first = false;
        if (label != nullptr) {
            originalColor = label->color;
        }
        // The all-models cell registers itself as the current button, which gives the first
        // ChangePack a previous tab to reset.
        if (pack == -1) {
            CharacterSelectManager::currentButton = GetNode();
        }
    }
    if (engine::Button* button = btnComponent.Get()) {
        engine::Handle<ModelPackCallBack> self = this;
        // A cell is bound again when it is recycled. Without the Clear, a cell bound to index 3
        // and then to 5 would run both ChangePack(2) and ChangePack(4) on one click.
        button->onClick.Clear();
        button->onClick.Subscribe([self, pack] {
            if (ModelPackCallBack* cell = self.Get()) {
                cell->ChangePack(pack);
            }
        });
        button->onClick.Subscribe([] {
            if (SoundManager* sounds = SoundManager::Instance; sounds != nullptr && sounds->button.clip) {
                sounds->PlaySound(sounds->button, false, true, 1);
            }
        });
    }
    const CharacterManager* manager = CharacterManager::Instance;
    std::string name;
    if (manager != nullptr) {
        if (pack < 0) {
            name = manager->allTabName;
        } else if (static_cast<std::size_t>(pack) < manager->characterPacks.size()) {
            name = manager->characterPacks[static_cast<std::size_t>(pack)].packName;
        }
    }
    if (label != nullptr) {
        label->text = name;
    }
    // Both branches are needed, since a recycled cell still carries the look of its previous pack.
    // The match is by name, so packs sharing a name are highlighted together.
    if (manager != nullptr && name == manager->currentPackName) {
        Highlight();
    } else {
        ResetBtn();
    }
    GetNode()->SetName("Pack " + std::to_string(pack));
}

void ModelPackCallBack::Highlight() {
    if (engine::Text* label = text.Get()) {
        label->color = highlightColor;
    }
    SetShown(highlightImg, true);
}

void ModelPackCallBack::ResetBtn() {
    if (engine::Text* label = text.Get()) {
        label->color = originalColor;
    }
    SetShown(highlightImg, false);
}

void ModelPackCallBack::OnChangeCurrentTab() {
    const CharacterManager* manager = CharacterManager::Instance;
    const engine::Text* label = text.Get();
    // Relies on ChangePack raising the event before it stores the new name: currentPackName is
    // still the pack being left, so the cells showing that pack are the ones reset.
    if (manager != nullptr && label != nullptr && label->text == manager->currentPackName) {
        ResetBtn();
    }
}

void ModelPackCallBack::ChangePack(int Index) {
    if (engine::Node* previous = CharacterSelectManager::currentButton.Get()) {
        if (auto* tab = previous->GetComponent<ModelPackCallBack>()) {
            tab->ResetBtn();
        }
    }
    CharacterSelectManager::ChangeCurrentTab.Raise();
    // Has to follow the Raise: when the current tab is clicked again, this cell's own listener has
    // just reset it.
    Highlight();
    CharacterSelectManager::currentButton = GetNode();
    CharacterSelectManager* screen = CharacterSelectManager::Instance;
    if (engine::Node* shown = CharacterSelectManager::currentModelTabObject.Get();
        shown != nullptr && screen != nullptr) {
        shown->SetActive(false);
        // A lookup with find adds no entry for an unknown pack; in that case the old list is
        // hidden and no other is shown.
        const auto found = screen->modelScrollTab.find(Index);
        engine::Node* next = found != screen->modelScrollTab.end() ? found->second.Get() : nullptr;
        CharacterSelectManager::currentModelTabObject = next;
        if (next != nullptr) {
            next->SetActive(true);
        }
    }
    if (CharacterManager* manager = CharacterManager::Instance) {
        if (const engine::Text* label = text.Get()) {
            manager->currentPackName = label->text;
        }
    }
}

}  // namespace Kelvane
