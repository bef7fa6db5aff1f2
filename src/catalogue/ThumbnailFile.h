#pragma once
// Where the game reads and deletes a model's thumbnail: persistent data folder +
// "/Resources/screenshots/pack<P>model<M>.png", with zero-based decimal indices.
#include <string>

namespace Kelvane {

// Thumbnails are ThumbnailCamera::kResolution pixels square. A catalogue picture (thumbnail
// or shipped picture) larger than this on a side is not one the game made: it is refused
// unread rather than decoded, so no catalogue picture holds more than 512 x 512 x 4 bytes.
inline constexpr int kMaxThumbnailSide = 512;

// Persistent data folder + "/Resources/screenshots/".
std::string ThumbnailFolder();
// "pack" + packIndex + "model" + modelIndex.
std::string ThumbnailBaseName(int packIndex, int modelIndex);
std::string ThumbnailReadPath(int packIndex, int modelIndex);

}  // namespace Kelvane
