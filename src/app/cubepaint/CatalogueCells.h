#pragma once
// What the autoplay needs of the catalogue screen: the model list on screen, the cell that
// shows a model there, and whether a model's thumbnail reached both its file and its cell.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Kelvane {

class ModelCallBack;

namespace autoplay {

// The model list the catalogue shows now; null while the catalogue screen is not up.
engine::Node* ShownModelList();

// The cell of `list` showing (pack, model) whose whole card is in view; null when it is
// not placed or only partly visible.
ModelCallBack* CellInView(const engine::Node& list, int pack, int model);

// Where a drag moving `list` forward (towards later cells) starts and ends.
struct Drag {
    engine::Vec2 from{0.0f};
    engine::Vec2 to{0.0f};
};
Drag ForwardDrag(const engine::Node& list);

// The thumbnail file of (pack, model) in the persistent data folder.
std::string ThumbnailPath(int pack, int model);

// Empty when the thumbnail file of (pack, model) is a square RGB picture of `side` pixels
// with a model drawn on it (not one flat colour), and `cell` shows the latest capture;
// otherwise what is wrong.
std::string CheckThumbnail(const ModelCallBack& cell, int pack, int model, int side);

}  // namespace autoplay
}  // namespace Kelvane
