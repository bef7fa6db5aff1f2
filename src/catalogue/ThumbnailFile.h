#pragma once
// Where the game reads and deletes a model's thumbnail: persistent data folder +
// "/Resources/screenshots/pack<P>model<M>.png", with zero-based decimal indices.
#include <string>

namespace Kelvane {

// "pack" + packIndex + "model" + modelIndex.
std::string ThumbnailBaseName(int packIndex, int modelIndex);
std::string ThumbnailReadPath(int packIndex, int modelIndex);

}  // namespace Kelvane
