#pragma once
// The model root's component. It sets a freshly instantiated model up for play: loads the
// save record, re-applies saved progress (or starts a fresh record with the bottom cubes
// painted), then prepares every cube in batches spread over time and tells the game when
// the model is ready.
//
// The model tree: root children 0 .. n-2 are colour groups (sibling index = colour index),
// child n-1 is the ground quad. A group's first children are its cubes; level-of-detail,
// block and merged-mesh nodes follow them.
//
// Set-up, frame by frame (batch size B = numberOfCubeEachSetting, wait d = delayTime):
//   frame of SetupModelData  record loaded and progress re-applied; one record per root child
//                            pushed; the last pushed (the ground quad) starts its batch
//   + d                      the ground quad's batch; then the groups from the highest
//                            sibling index down to 0, one batch every d
//   a group of c children    floor(c / B) + 1 batches: [0, B), [B, 2B), ..., [kB, c)
//                            (a group of exactly B children ends with an empty batch)
//   after group 0's last     StartGame: CompleteLoadingModel is raised and play begins
// Exactly one batch task runs at a time; each starts its successor.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "painting/SettingCubeCoroutine.h"
#include "persistence/ColoredObjectIndex.h"
#include "persistence/JsonData.h"

namespace Kelvane {

class PlayerController;

class Model final : public engine::ComponentT<Model> {
public:
    // The record of the open model, shared with the save store and written by painting.
    static inline std::shared_ptr<JsonData> currentData;

    int numberOfCubeEachSetting = 200;
    float delayTime = 0.1f;
    // Pending set-up work, used as a stack: one record per root child not started yet.
    std::vector<SettingCubeCoroutine> corroutine;
    // The cubes at the bottom of the model, painted for the player in a new record.
    std::vector<ColoredObjectIndex> coloredBotCubeIndex;

    // Starts the whole set-up and returns at once; the batches run over the next frames.
    void SetupModelData();
    void Init();
    void CheckSaveData();
    void HandleLastSaveData();
    // Gives a restored record what painting needs: the list of painted cubes, and an entry
    // for every root child (the missing ones empty).
    void PadSaveData();
    void CreateNewSaveData();
    // The task of one batch: waits delayTime, prepares the cubes among children
    // [fromChildIndex, toChildIndex) and starts the next batch.
    engine::Task SettingEachCube(engine::Node* currentColor, int fromChildIndex, int toChildIndex,
                                 bool isLastCall);
    // The model is ready: called once, after the last batch.
    void StartGame();
    // Converter only.
    void SaveDataBottomCube(const std::vector<ColoredObjectIndex>& list);

    void OnDestroy() override;

private:
    void PaintBottomCubes(PlayerController* player);
    void StartNextRecord();
    engine::Node* CubeAt(int group, int cube) const;
};

}  // namespace Kelvane
