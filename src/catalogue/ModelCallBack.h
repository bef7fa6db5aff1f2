#pragma once
// One model cell of a catalogue list: the model's thumbnail, a lock image while the model is
// locked and, in the coloured list, a delete button. Tapping it opens the model (or the
// unlock popup while locked); its UnlockAction is the deletion of the model's progress,
// which the popup runs when the player confirms it.
//
// The list tells the cell what it shows: ScrollCellPlaced copies the list's key into
// packIndex, ScrollCellIndex binds the index, ScrollCellReset (Reset) runs when the cell goes
// back to the pool.
#include <string>

#include "ads/UnlockAction.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/ui/ScrollCellHandler.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kelvane {

class ModelInPack;

class ModelCallBack final : public engine::ComponentT<ModelCallBack>,
                            public engine::ScrollCellHandler,
                            public UnlockAction {
public:
    engine::Handle<engine::Image> modelImg;
    engine::Handle<engine::Button> deleteBtn;  // shown only in the coloured list
    engine::Handle<engine::Image> lockImg;     // shown while the model is locked
    engine::Handle<engine::Text> nameText;     // optional: the model's name under its picture
    // -1 all-models list, -2 coloured list, 0 or more the pack of a pack list.
    int packIndex = 0;
    int thisModelIndex = 0;
    int thisPackIndex = 0;
    bool hasUnlock = false;
    engine::Handle<engine::Button> btnComponent;

    void ScrollCellIndex(int btnIndex) override;
    void Reset();
    void StartUpdateSprite();
    // StartUpdateSprite 0.1 s later.
    void UpdateSprite();
    // The tap: the unlock popup while locked, else opens the model (once while loading).
    void SelectModel();
    // Opens the delete confirmation.
    void DeleteThisModel();
    // A new thumbnail of this cell's model.
    void ChangeBtnTexture(const engine::TexturePtr& texture);
    // Deletes the model's progress: the open model, the thumbnail and the save file.
    bool Unlock() override;
    // Unlocked: the lock image hidden.
    void SetUnlocked(bool unlocked);
    // The model this cell shows; null when its indices fit no configured model.
    const ModelInPack* Model() const;

    // The delete button calls DeleteThisModel.
    void Awake() override;
    void ScrollCellPlaced(engine::ScrollList& list) override;
    void ScrollCellReset() override { Reset(); }
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void ShowDeleteButton(bool shown);
};

}  // namespace Kelvane
