#pragma once
// The catalogue screen: builds its model lists and keeps the state its cells share.
//
// The screen node (this component's node) holds, after the build before the first frame:
//   the all-models list (key -1, shown), one list per pack (keys 0..n-1, hidden), the
//   coloured-models list "ColoredObjectTab" (key -2, hidden), then the view bar, then the
//   pack-tab bar last, so the tabs are drawn above the lists.
// Each list fills its cells when it is first shown (InitOnStart); the pack lists therefore
// fill on their first tab choice.
//
// The all-models list shows every model of every pack end to end in pack order: its cells
// take the cursor (currentPackIndex, currentModeIndex) the first time an index is bound and
// keep that pair for the index from then on (allTabModelCells). The list binds new indices
// in increasing order without a gap, which is what makes the cursor walk right.
#include <map>
#include <memory>

#include "catalogue/ModelColored.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {
class Image;
}

namespace Kelvane {

class ModelCallBack;

class CharacterSelectManager final : public engine::ComponentT<CharacterSelectManager> {
public:
    static inline CharacterSelectManager* Instance = nullptr;
    // Raised when the player picks a pack tab, before the new tab is highlighted.
    static inline engine::Event<> ChangeCurrentTab{engine::Event<>::WithNoOp};
    static inline engine::Handle<engine::Node> currentButton;          // the highlighted tab cell
    static inline engine::Handle<engine::Node> currentModelTabObject;  // the model list shown
    // The all-models cursor: the next model not yet given a cell.
    static inline int currentPackIndex = 0;
    static inline int currentModeIndex = 0;
    // True from the moment a model starts opening until it is shown; cell taps are ignored.
    static inline bool hasSelect = false;

    engine::Handle<engine::Node> packCroll;        // the pack-tab bar
    engine::TexturePtr currentTexture;             // the most recent thumbnail capture
    engine::Handle<engine::Node> currentModelBtn;  // the cell the current model was opened by
    int currentModelCount = 0;                     // models in the cursor's pack
    int currentPackCount = 0;
    std::shared_ptr<const engine::Node> modelScrollPrefab;
    std::shared_ptr<const engine::Node> coloredScrollPrefab;
    std::map<int, engine::Handle<engine::Node>> modelScrollTab;  // -1 all models, else a pack
    engine::Handle<engine::Node> coloredObjectTab;
    engine::Handle<engine::Node> selectBar;        // the two view buttons
    std::map<int, ModelColored> allTabModelCells;  // all-models index -> the model it shows
    engine::Handle<engine::Node> allModelScroll;
    engine::Handle<engine::Image> allImg;
    engine::Handle<engine::Image> coloredImg;
    engine::SpritePtr allActive, allInActive, coloredActive, coloredInActive;

    // All-models binding of `cell` at `btnIndex`; the cell holds the cursor pair already.
    void CreateCell(ModelCallBack& cell, int btnIndex);
    // The coloured list (true), or the current model list and the tab bar (false).
    void ShowColoredObject(bool isShow);
    // The view buttons' looks: the all-models one active (true) or the coloured one.
    void SwitchTab(bool isAll);
    // The latest capture becomes the picture of the cell the current model was opened by.
    void UpdateCurrentBtnTexture();
    // Every visible cell of the model, in its pack's list, the all-models list and the
    // coloured list: unlocked, or showing `newSprite` without its lock image.
    void UnlockRelativeModelCell(int packIndex, int modelIndex);
    void ChangeSpriteRelativeModelCell(int packIndex, int modelIndex, const engine::SpritePtr& newSprite);

    // A newcomer replaces an older instance, whose node is destroyed at once.
    void Awake() override;
    // Builds the lists.
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Node* MakeList(const engine::Node& prefab, int key, bool isAllTab, bool shown);
    template <class Change>
    void ForEachListedCell(int packIndex, int modelIndex, Change change);
};

}  // namespace Kelvane
