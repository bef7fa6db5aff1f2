/*
 * Leaves all the work of opening the model to GameSceneBuilder.
 */
#include "game/StartupModel.h"

#include "game/GameSceneBuilder.h"

namespace Kelvane {

void StartupModel::Start() {
    GameSceneBuilder::OpenCurrentSelection();
}

}  // namespace Kelvane
