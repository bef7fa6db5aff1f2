/*
 * Recurses through a canvas, handing each active node to the visitor with its placement and the
 * clip in force.
 */
#include "engine/ui/UiWalk.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"

namespace engine {

void UiClip::ApplyTo(UiDrawCommand& command) const {
    if (active) {
        command.clipMin = rect.min;
        command.clipMax = rect.max;
    }
}

namespace {

void WalkNode(const Node& node, const UiPlacement& placement, UiClip clip, float canvasScale,
              const std::function<void(const UiVisit&)>& visit) {
    // Visited before its own clip is added: a clipping node limits its children, not itself.
    visit(UiVisit{node, placement, clip, canvasScale});
    if (node.GetComponent<ChildClipper>() != nullptr) {
        const UiRect own = placement.PixelRect();
        // Nested clips can only shrink. `clip` is a copy, so the change reaches this node's
        // children but not its siblings.
        clip.rect = clip.active ? clip.rect.Intersect(own) : own;
        clip.active = true;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        const Node& child = *node.GetChild(i);
        // Skipping an inactive child skips its whole subtree.
        if (child.ActiveSelf()) {
            WalkNode(child, PlaceChild(child, placement), clip, canvasScale, visit);
        }
    }
}

}  // namespace

void WalkCanvas(const Canvas& canvas, const std::function<void(const UiVisit&)>& visit) {
    const Node& root = canvas.node();
    if (!root.ActiveInHierarchy()) {
        return;
    }
    WalkNode(root, canvas.RootPlacement(), UiClip{}, canvas.ScaleFactor(), visit);
}

}  // namespace engine
