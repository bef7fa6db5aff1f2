#pragma once
// A write interrupted by a kill or a power cut leaves its temporary file behind (the file it
// was to replace is untouched). The game removes them when it starts, from the folders it
// writes to: the persistent data folder itself (preferences, the exported GIF), the save
// files' folder and the thumbnails' folder. Only names of the temporary files' own pattern
// go (engine::FileSystem::IsLeftoverTemporary); nothing in subfolders.
namespace Kelvane {

// Returns how many files were removed.
int RemoveLeftoverWrites();

}  // namespace Kelvane
