#pragma once
// A recycling scroll list: a viewport (this node's rect, which clips its children) over a
// content node (this node's first child) holding only the cells in view. Cells are copies of
// a template kept in a pool and bound to an index as they scroll in (see ScrollCellHandler).
//
// Guarantees callers rely on:
//   - totalCount is the number of cells; RefillCells(offset) rebuilds the visible cells
//     starting at that index.
//   - pooled cells are parked under an inactive "Pool" child, never under the content node,
//     so scanning the content's children sees only cells in view.
//   - indices never bound before are bound in increasing order from 0 without a gap: when a
//     fling or a refill jumps ahead, the skipped indices are bound (and returned) in turn.
//   - emptyView, when set, is active exactly while totalCount is 0, from the next refill,
//     scroll or frame of the list on.
//
// Per frame: drag and wheel events (before Update) move the content; Update applies inertia,
// clamps the position to the content, returns cells that left the view and binds those that
// came in.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollCellHandler.h"

namespace engine {

enum class ScrollAxis { Horizontal, Vertical };

class ScrollList final : public ComponentT<ScrollList>,
                         public PointerDragHandler,
                         public PointerScrollHandler,
                         public ChildClipper {
public:
    ScrollAxis axis = ScrollAxis::Vertical;
    int totalCount = 0;
    std::shared_ptr<const Node> cellTemplate;
    float spacing = 0.0f;  // reference units between cells
    float padding = 0.0f;  // before the first and after the last line
    int cellsPerLine = 1;  // cells side by side across the axis (a grid)
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the fling speed kept after one second
    // Units scrolled per notch of the mouse wheel: turning it away from the user moves
    // towards the start (either wheel axis scrolls a horizontal list).
    float wheelStep = 160.0f;
    // What the list shows instead of cells, such as a message; usually a child of this node
    // after the content, so the viewport clips it and it hides with the list.
    Handle<Node> emptyView;

    // A refill with another template than before discards the pooled copies of the old one.
    void RefillCells(int offset = 0);
    // Distance scrolled from the start, in the list's local units.
    float ScrollPosition() const { return position_; }
    void SetScrollPosition(float position);
    float MaxScroll();
    float Velocity() const { return velocity_; }

    Node* Content() const;
    // The cell in view showing `index`, or null.
    Node* CellAt(int index) const;
    std::vector<int> VisibleIndices() const;
    std::size_t PooledCount() const;
    // The highest index bound so far; -1 before the first.
    int HighestBoundIndex() const { return highestBound_; }

    void Awake() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    void OnBeginDrag(const PointerEventData&) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override;
    void OnScroll(const PointerEventData&, Vec2 notches) override;

private:
    struct Cell {
        int index;
        Handle<Node> node;
    };
    struct Metrics {
        float viewport = 0.0f;  // along the axis
        float cross = 0.0f;     // across it
        Vec2 cellSize{0.0f};
        float contentLength = 0.0f;
        int lines = 0;
    };

    const Node* Template();
    Metrics Measure();
    void Recycle();
    void ShowEmptyView();
    void Apply(const Metrics& m);
    Node* TakeCell();
    void Place(Node& cell, int index, const Metrics& m);
    void Return(Node& cell);
    void BindSkipped(int upTo, const Metrics& m);
    void ReturnAll();
    void DiscardPool();
    Node* PoolNode();
    void SortContent();

    std::vector<Cell> visible_;
    std::vector<Handle<Node>> pool_;
    Handle<Node> poolNode_;
    const Node* poolTemplate_ = nullptr;  // the template the pooled cells were copied from
    int highestBound_ = -1;
    float position_ = 0.0f;
    float velocity_ = 0.0f;
    float previousPosition_ = 0.0f;
    bool dragging_ = false;
    bool reportedNoTemplate_ = false;  // the missing template is logged once per refill
};

}  // namespace engine
