/*
 * Keeps one colour group in step across its scene nodes, its entry in the save record and the
 * player's display. A painted cube goes through RemoveFromList, which saves its sibling index and
 * queues it; Update later turns the queue into one merged node, and the last cube hands drawing
 * over to ReplaceMesh. LoadData sends saved cubes down the same path with the saving step switched
 * off. The record addresses cubes by sibling index, so cubes must keep their positions and added
 * nodes must follow them. In a rebuild, StartRebuild, RebuildCube and EndRebuild must run in that
 * order.
 */
#include "painting/ColorController.h"

#include <algorithm>

#include "camera/CameraMovement.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "painting/CubeController.h"
#include "painting/MergeCubes.h"
#include "painting/Model.h"
#include "painting/PlayerController.h"
#include "palette/ColorButtonController.h"

namespace Kelvane {

namespace {}  // namespace

// If LoadData has already run, the colour it set survives unless it is clear, but paintedObject is
// emptied, so from here on that list holds only new paints. The saved indices stay in
// currentColoredObject.
void ColorController::Start() {
    CameraMovement::ZoomIn.Subscribe(this, &ColorController::ZoomIn);
    CameraMovement::ZoomOut.Subscribe(this, &ColorController::ZoomOut);
    lodGroup = GetNode()->GetComponent<engine::LODGroup>();
    if (GameManager::Instance != nullptr && GameManager::Instance->GetGameState() == GameState::Playing) {
        if (engine::LODGroup* lod = lodGroup.Get()) {
            lod->SetEnabled(true);
        }
    }
    PlayerController::RebuildModel.Subscribe(this, &ColorController::StartRebuild);
    PlayerController::EndRebuild.Subscribe(this, &ColorController::EndRebuild);
    if (GameManager::Instance != nullptr) {
        combineMeshCount = GameManager::Instance->countCombineMesh;
    }
    cubeRemain = static_cast<int>(GetNode()->ChildCount());
    if (currentColor == engine::Color::Clear()) {
        currentColor = originalColor;
    }
    paintedObject = std::vector<int>();
    if (PlayerController* player = GameManager::Player();
        player != nullptr && player->GetNode()->ActiveInHierarchy()) {
        ZoomOut();
    }
    // Trailing children without a cube are level-of-detail and block nodes; child 0 is
    // never examined.
    originalCubeCount = static_cast<int>(GetNode()->ChildCount());
    // With 12 children of which the last two carry no cube, the count drops from 12 to 10 and the
    // scan stops at child 9. RebuildCube counts down from this number, so including other nodes
    // would keep it from reaching zero.
    for (int i = originalCubeCount - 1; i >= 1; --i) {
        if (GetNode()->GetChild(static_cast<std::size_t>(i))->GetComponent<CubeController>() != nullptr) {
            break;
        }
        --originalCubeCount;
    }
    cubeCount = originalCubeCount;
}

// Mirrors the four subscriptions made in Start; one left behind could let a zoom or rebuild event
// call a destroyed component.
void ColorController::OnDestroy() {
    CameraMovement::ZoomIn.Unsubscribe(this, &ColorController::ZoomIn);
    CameraMovement::ZoomOut.Unsubscribe(this, &ColorController::ZoomOut);
    PlayerController::RebuildModel.Unsubscribe(this, &ColorController::StartRebuild);
    PlayerController::EndRebuild.Unsubscribe(this, &ColorController::EndRebuild);
}

// This writes to the material itself, not to a property block, so each renderer using that
// material is affected. A complete group is skipped because ReplaceMesh may have given it the
// player's shared colorMaterial.
void ColorController::OnApplicationQuit() {
    if (bePainted) {
        return;
    }
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>();
        renderer && renderer->sharedMaterial) {
        renderer->sharedMaterial->color = engine::Color::White();
    }
}

void ColorController::Update() {
    // A drag paints with the finger (or, on a desktop, the left button) held; merging waits
    // until it is lifted so it never lands in the middle of painting.
    if (!startCombineMesh || engine::Input::TouchCount() > 0 || engine::Input::GetMouseButton(0)) {
        return;
    }
    if (engine::Node* merged = CombineMesh(coloredObject, false)) {
        tempMeshObjects.emplace_back(merged);
    }
    // The queue is reset even when the merge returned null, so a failed batch is not tried again
    // on each frame. It has to happen after CombineMesh, which reads the list.
    count = 0;
    coloredObject.clear();
    startCombineMesh = false;
}

// After cloning, the handles still name nodes of the source tree; each is mapped to its
// counterpart so that the copy does not paint or destroy the source's nodes.
void ColorController::RemapReferences(const engine::CloneMap& map) {
    for (auto* list : {&coloredObject, &listCubeRemains, &cubeRebuilds, &tempMeshObjects}) {
        for (auto& node : *list) {
            node = map.Map(node);
        }
    }
    lodGroup = map.Map(lodGroup);
    thisColorBtnController = map.Map(thisColorBtnController);
}

// The pointer leads into the record's vector, so it must be used at once and fetched again after
// anything that could resize or replace the list. A negative sibling index becomes a huge unsigned
// value and fails the range test.
ColoredObject* ColorController::StoredEntry() const {
    const std::shared_ptr<JsonData>& data = Model::currentData;
    const auto index = static_cast<std::size_t>(SiblingIndex());
    if (!data || !data->listColorObject || index >= data->listColorObject->size()) {
        return nullptr;
    }
    return &(*data->listColorObject)[index];
}

void ColorController::RemoveFromList(engine::Node* objectRemove, bool isLoadData, bool checkCombineMesh) {
    if (checkCombineMesh) {
        ++count;
        coloredObject.emplace_back(objectRemove);
        // combineMeshCount is still 0 before Start, so cubes queued earlier raise the flag at once
        // and are merged by the first Update without touches.
        if (count >= combineMeshCount) {
            startCombineMesh = true;
        }
    }
    // The first new paint copies the stored entry before anything is appended, which keeps indices
    // saved on earlier visits. With {4, 7} stored, painting child 9 writes {4, 7, 9}; starting
    // from an empty copy would lose the first two.
    if (first && !isLoadData) {
        first = false;
        if (ColoredObject* stored = StoredEntry()) {
            currentColoredObject = *stored;
            currentColoredObject.paintedColor = currentColor;
            *stored = currentColoredObject;
        } else {
            currentColoredObject = ColoredObject({}, SiblingIndex(), currentColor);
        }
    }
    std::erase(listCubeRemains, engine::Handle<engine::Node>(objectRemove));
    // While loading, the index is already in the record, so appending it here would double it.
    if (!isLoadData) {
        const int index = objectRemove->GetSiblingIndex();
        if (!paintedObject) {
            paintedObject.emplace();
        }
        paintedObject->push_back(index);
        if (!currentColoredObject.listColored) {
            currentColoredObject.listColored.emplace();
        }
        currentColoredObject.listColored->push_back(index);
        if (ColoredObject* stored = StoredEntry()) {
            *stored = currentColoredObject;
        }
        if (PlayerController* player = GameManager::Player(); player != nullptr && showRemain) {
            player->ShowTextCubeRemain(static_cast<int>(listCubeRemains.size()));
        }
    }
    // Completion is tested for loaded cubes too. The merged batches are destroyed because the
    // group's own mesh now draws the same cubes.
    if (listCubeRemains.empty()) {
        for (const auto& node : tempMeshObjects) {
            if (engine::Node* merged = node.Get()) {
                engine::Destroy(merged);
            }
        }
        tempMeshObjects.clear();
        ReplaceMesh(false, true);
    }
}

void ColorController::LoadData(const ColoredObject& coloredObj) {
    currentColoredObject = coloredObj;
    paintedObject = coloredObj.listColored;
    const engine::Color saved = coloredObj.paintedColor;
    // Saved black falls back to originalColor. Saved clear is kept for now and skips the
    // recolouring below; Start later swaps it for originalColor.
    currentColor = saved == engine::Color::Black() ? originalColor : saved;
    // An entry without a list returns before any cube is recoloured or shown; only the fields are
    // set.
    if (!paintedObject) {
        paintedObject = std::vector<int>();
        return;
    }
    if (saved != engine::Color::Clear()) {
        ChangeColor(false, currentColor);
    }
    // Of 10 unpainted cubes, 4 saved indices are replayed one by one and leave 6; 10 saved indices
    // switch straight to the group mesh without visiting a cube. Only the number is compared, not
    // which indices are listed.
    if (paintedObject->size() < listCubeRemains.size()) {
        const std::vector<int> indices = *paintedObject;
        for (const int index : indices) {
            engine::Node* child = index >= 0 && static_cast<std::size_t>(index) < GetNode()->ChildCount()
                                      ? GetNode()->GetChild(static_cast<std::size_t>(index))
                                      : nullptr;
            auto* cube = child ? child->GetComponent<CubeController>() : nullptr;
            if (cube == nullptr) {
                engine::Log::Warning(
                    engine::Format("{0}: saved cube index {1} is not a cube of the group; skipped",
                                   GetNode()->Name(), index));
                continue;
            }
            cube->ActiveObject();
            RemoveFromList(child, true, true);
        }
    } else {
        ReplaceMesh(false, true);
        listCubeRemains.clear();
    }
}

void ColorController::ChangeColor(bool isOriginal, engine::Color colorChange) {
    const engine::Color c = isOriginal ? originalColor : colorChange;
    if (ColoredObject* stored = StoredEntry()) {
        stored->paintedColor = c;
    }
    currentColoredObject.paintedColor = c;
    // A complete group is drawn by its own node, which the loop over the children does not reach.
    if (bePainted) {
        ChangeMaterialAndColor(c, false, nullptr);
    }
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* child = GetNode()->GetChild(i);
        if (!child->ActiveSelf()) {
            continue;
        }
        if (auto* cube = child->GetComponent<CubeController>()) {
            cube->ChangeColor(c);
            // The two level nodes are left out by name so they keep their own look; other active
            // children, such as merged batches, have a fixed mesh and only need a new tint.
            currentColor = c;
        } else if (child->Name() != "LODObject" && child->Name() != "LODObjectOrg") {
            ChangeMaterialAndColor(c, false, child);
        }
    }
    if (ColorButtonController* button = thisColorBtnController.Get()) {
        button->SetColor(currentColor);
    }
    if (PlayerController* player = GameManager::Player();
        player != nullptr && player->currentColorObject.Get() == GetNode()) {
        player->TintRemainSwatch();
    }
}

void ColorController::ChangeMaterialAndColor(engine::Color colorChange, bool changeMaterial,
                                             engine::Node* objectChange) {
    engine::Node* target = objectChange ? objectChange : GetNode();
    auto* renderer = target->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    if (changeMaterial) {
        if (PlayerController* player = GameManager::Player(); player != nullptr && player->colorMaterial) {
            renderer->sharedMaterial = player->colorMaterial;
        }
    }
    // The block is read before it is written, so the renderer's other properties survive. The
    // colour lives in the block because colorMaterial is shared, and changing it there would
    // recolour other groups.
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetColor(engine::kColorProperty, colorChange);
    renderer->SetPropertyBlock(block);
}

void ColorController::ReplaceMesh(bool replaceByLoad, bool removeFromPlayer) {
    // EndRebuild reads this flag to decide whether to bring back the level nodes or the group
    // mesh.
    isActiveLOD = false;
    if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(true);
    }
    if (engine::LODGroup* lod = Lod()) {
        lod->SetEnabled(false);
    }
    PlayerController* player = GameManager::Player();
    if (player != nullptr && removeFromPlayer) {
        std::erase(player->colorIndexRemain, SiblingIndex());
    }
    // If this group is the selected one, selection moves on to the next index. The replay passes
    // true for replaceByLoad, so watching a rebuild does not change the selection.
    if (player != nullptr && player->currentColorIndex == colorIndex && !replaceByLoad) {
        player->ChangeColorIndex(colorIndex + 1, false, false);
    }
    ChangeMaterialAndColor(currentColor, true, nullptr);
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        if (auto* renderer = GetNode()->GetChild(i)->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(false);
        }
    }
    bePainted = true;
}

void ColorController::CheckReplaceMesh() {
    if (--cubeRemain <= 0) {
        ReplaceMesh(false, true);
    }
}

// The flag set here lets RemoveFromList refresh the number on screen after each new paint.
int ColorController::ShowRemain() {
    showRemain = true;
    return static_cast<int>(listCubeRemains.size());
}

engine::Node* ColorController::CubeLeft() const {
    return listCubeRemains.empty() ? nullptr : listCubeRemains.front().Get();
}

// Fetched on demand because LoadData can reach ReplaceMesh before Start has filled the handle.
engine::LODGroup* ColorController::Lod() {
    if (!lodGroup) {
        lodGroup = GetNode()->GetComponent<engine::LODGroup>();
    }
    return lodGroup.Get();
}

void ColorController::ForceLevel(int level) {
    // ReplaceMesh disables the level-of-detail group, so zooming leaves a complete group on its
    // own mesh.
    if (engine::LODGroup* lod = Lod(); lod != nullptr && lod->Enabled()) {
        lod->ForceLOD(level);
    }
}

void ColorController::ZoomIn() {
    ForceLevel(1);
}

void ColorController::ZoomOut() {
    ForceLevel(2);
}

// The caller has to keep the returned node: Update lists it in tempMeshObjects, RebuildCube in the
// player's objectCombineMeshs.
engine::Node* ColorController::CombineMesh(const std::vector<engine::Handle<engine::Node>>& objectCombine,
                                           bool isFullRender) {
    PlayerController* player = GameManager::Player();
    engine::Node* merged =
        MergeCubes(objectCombine, isFullRender, player ? player->colorMaterial : nullptr, currentColor);
    if (merged == nullptr) {
        engine::Log::Warning(engine::Format("{0}: nothing to merge", GetNode()->Name()));
    }
    return merged;
}

namespace {

bool IsLevelNode(const engine::Node& node) {
    return node.Name() == "LODObject" || node.Name() == "LODObjectOrg";
}

// Sets every merged node that still exists active or inactive; forgets the destroyed ones.
void SetMergedActive(std::vector<engine::Handle<engine::Node>>& nodes, bool active) {
    // Dropping dead handles first is what allows the loop below to dereference each one without a
    // test.
    std::erase_if(nodes, [](const engine::Handle<engine::Node>& node) { return !node; });
    for (const auto& node : nodes) {
        node->SetActive(active);
    }
}

}  // namespace

void ColorController::StartRebuild() {
    rebuilding_ = true;
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* child = GetNode()->GetChild(i);
        if (auto* cube = child->GetComponent<CubeController>()) {
            cube->StartRebuild();
        } else if (IsLevelNode(*child)) {
            child->SetActive(false);
        }
    }
    SetMergedActive(tempMeshObjects, false);
}

// Restores by isActiveLOD: true gives the level nodes back and turns the group's renderer off,
// false does the reverse. The counters and the batch list are reset as well, so a replay cut short
// leaves nothing behind for the next one.
void ColorController::EndRebuild() {
    rebuilding_ = false;
    if (isActiveLOD) {
        if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(false);
        }
    } else {
        if (engine::LODGroup* lod = Lod()) {
            lod->SetEnabled(false);
        }
        if (auto* renderer = GetNode()->GetComponent<engine::MeshRenderer>()) {
            renderer->SetEnabled(true);
        }
    }
    rebuildCount = 0;
    cubeCount = originalCubeCount;
    cubeRebuilds.clear();
    for (std::size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* child = GetNode()->GetChild(i);
        if (auto* cube = child->GetComponent<CubeController>()) {
            cube->EndRebuild();
        } else if (IsLevelNode(*child) && isActiveLOD) {
            child->SetActive(true);
        }
    }
    SetMergedActive(tempMeshObjects, true);
}

// For 320 cubes, batches merge at the 150th and 300th; the last 20 are drawn by their own
// renderers until the 320th brings cubeCount to zero and ReplaceMesh takes over.
void ColorController::RebuildCube(engine::Node* cube) {
    if (!rebuilding_ || cube == nullptr) {
        return;
    }
    --cubeCount;
    ++rebuildCount;
    cubeRebuilds.emplace_back(cube);
    cube->SetActive(true);
    if (auto* renderer = cube->GetComponent<engine::MeshRenderer>()) {
        renderer->SetEnabled(true);
    }
    if (rebuildCount >= kRebuildBatch) {
        rebuildCount = 0;
        engine::Node* merged = CombineMesh(cubeRebuilds, true);
        if (PlayerController* player = GameManager::Player(); player != nullptr && merged != nullptr) {
            player->objectCombineMeshs.emplace_back(merged);
        }
        cubeRebuilds.clear();
    }
    // ReplaceMesh also turns off the renderers of the cubes and merged batches, as they are
    // children of the group. The tint that follows changes only a colour, so the last cube stays
    // hidden.
    if (cubeCount <= 0) {
        cubeCount = originalCubeCount;
        ReplaceMesh(true, false);
    }
    ChangeMaterialAndColor(currentColor, false, cube);
}

}  // namespace Kelvane
