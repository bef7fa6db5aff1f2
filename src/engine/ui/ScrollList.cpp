/*
 * Shows a long list with few nodes: cells outside the viewport go to an inactive pool and are
 * bound again to the indices that come in. Dragging, the wheel, a fling and direct calls change
 * position_, the scroll distance from the start in local units. Recycle then clamps it, moves the
 * content node and swaps cells between visible_ and pool_. Update runs Recycle each time, so a
 * drag only has to change position_. RefillCells starts over when the data or the template
 * changes.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr float kStopSpeed = 1.0f;  // units per second under which a fling ends

std::vector<ScrollCellHandler*> Handlers(const Node& cell) {
    std::vector<ScrollCellHandler*> handlers = cell.GetComponents<ScrollCellHandler>();
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const ScrollCellHandler* a, const ScrollCellHandler* b) {
                         return a->ScrollCellOrder() < b->ScrollCellOrder();
                     });
    return handlers;
}

RectTransform& RectOf(Node& node) {
    auto* rt = node.GetComponent<RectTransform>();
    return rt != nullptr ? *rt : *node.AddComponent<RectTransform>();
}

}  // namespace

void ScrollList::Awake() {
    // Content comes first because child 0 is taken as the content node; a pool made on a childless
    // list would be mistaken for it.
    Content();
    PoolNode();
}

// Moves the node handles over to the nodes the map gives for them, so that a copied list works on
// its own cells and pool. cellTemplate is not remapped here.
void ScrollList::RemapReferences(const CloneMap& map) {
    poolNode_ = map.Map(poolNode_);
    emptyView = map.Map(emptyView);
    for (Cell& c : visible_) {
        c.node = map.Map(c.node);
    }
    for (Handle<Node>& h : pool_) {
        h = map.Map(h);
    }
}

Node* ScrollList::Content() const {
    if (node().ChildCount() == 0) {
        Node* content = node().CreateChild("Content");
        content->AddComponent<RectTransform>();
        return content;
    }
    return node().GetChild(0);
}

Node* ScrollList::PoolNode() {
    if (!poolNode_) {
        Content();
        Node* pool = node().CreateChild("Pool");
        // The pool node is inactive, which hides the cells under it without changing their own
        // active flags.
        pool->SetActive(false);
        poolNode_ = pool;
    }
    return poolNode_.Get();
}

// The first data source on the node decides, even if it returns nullptr; cellTemplate is used only
// when there is no source.
const Node* ScrollList::Template() {
    for (const auto& c : node().Components()) {
        if (auto* source = dynamic_cast<ScrollDataSource*>(c.get())) {
            return source->ScrollCellTemplate();
        }
    }
    return cellTemplate.get();
}

ScrollList::Metrics ScrollList::Measure() {
    Metrics m;
    const Vec2 size = PlaceNode(node()).rect.Size();
    const bool vertical = axis == ScrollAxis::Vertical;
    m.viewport = vertical ? size.y : size.x;
    m.cross = vertical ? size.x : size.y;
    const Node* tmpl = Template();
    const RectTransform* cellRect = tmpl != nullptr ? tmpl->GetComponent<RectTransform>() : nullptr;
    // One size, read from the template, serves for each cell; a template without a RectTransform
    // counts as 100 by 100.
    m.cellSize = cellRect != nullptr ? cellRect->sizeDelta : Vec2{100.0f};
    const int perLine = std::max(1, cellsPerLine);
    // Rounds up so that a part-filled last line counts: 10 cells at 4 per line give (10 + 3) / 4 =
    // 3 lines. With length 50, spacing 5 and padding 8 the content is 16 + 150 + 10 = 176 long.
    m.lines = totalCount > 0 ? (totalCount + perLine - 1) / perLine : 0;
    const float length = vertical ? m.cellSize.y : m.cellSize.x;
    m.contentLength = 2.0f * padding + static_cast<float>(m.lines) * length +
                      static_cast<float>(std::max(0, m.lines - 1)) * spacing;
    return m;
}

float ScrollList::MaxScroll() {
    const Metrics m = Measure();
    return std::max(0.0f, m.contentLength - m.viewport);
}

void ScrollList::Apply(const Metrics& m) {
    RectTransform& content = RectOf(*Content());
    // The content hangs from the start edge and moves against the scroll: up for a vertical list,
    // left for a horizontal one, which brings later cells into view.
    if (axis == ScrollAxis::Vertical) {
        content.anchorMin = {0.0f, 1.0f};
        content.anchorMax = {1.0f, 1.0f};
        content.pivot = {0.5f, 1.0f};
        content.sizeDelta = {0.0f, m.contentLength};
        content.anchoredPosition = {0.0f, position_};
    } else {
        content.anchorMin = {0.0f, 0.0f};
        content.anchorMax = {0.0f, 1.0f};
        content.pivot = {0.0f, 0.5f};
        content.sizeDelta = {m.contentLength, 0.0f};
        content.anchoredPosition = {-position_, 0.0f};
    }
}

Node* ScrollList::TakeCell() {
    Node* content = Content();
    while (!pool_.empty()) {
        Node* cell = pool_.back().Get();
        pool_.pop_back();
        // A pooled cell may have been destroyed meanwhile; such entries are dropped and the next
        // one is tried.
        if (cell != nullptr && !cell->IsDestroyPending()) {
            cell->SetParent(content, false);
            cell->SetActive(true);
            return cell;
        }
    }
    const Node* tmpl = Template();
    Scene* scene = GetScene();
    if (tmpl == nullptr || scene == nullptr) {
        // Recycle can come here on each update, so the error is logged once and again only after
        // RefillCells clears the flag.
        if (!reportedNoTemplate_) {
            Log::Error("ScrollList " + node().Name() + ": no cell template to make cells from");
            reportedNoTemplate_ = true;
        }
        return nullptr;
    }
    Node* cell = scene->Instantiate(*tmpl, content);
    cell->SetActive(true);
    return cell;
}

void ScrollList::Place(Node& cell, int index, const Metrics& m) {
    const int perLine = std::max(1, cellsPerLine);
    const int line = index / perLine;
    const int column = index % perLine;
    const bool vertical = axis == ScrollAxis::Vertical;
    const float crossCell = vertical ? m.cellSize.x : m.cellSize.y;
    const float group = static_cast<float>(perLine) * crossCell + static_cast<float>(perLine - 1) * spacing;
    const float crossOffset =
        std::max(0.0f, (m.cross - group) * 0.5f) + static_cast<float>(column) * (crossCell + spacing);
    const float along =
        padding + static_cast<float>(line) * ((vertical ? m.cellSize.y : m.cellSize.x) + spacing);
    RectTransform& rt = RectOf(cell);
    rt.SetFixed({0.0f, 1.0f}, m.cellSize, vertical ? Vec2{crossOffset, -along} : Vec2{along, -crossOffset});
    // SetFixed leaves the pivot alone. With anchor and pivot both at the top left, the position is
    // that of the cell's top left corner, hence the negative y.
    rt.pivot = {0.0f, 1.0f};
    for (ScrollCellHandler* h : Handlers(cell)) {
        h->ScrollCellPlaced(*this);
    }
    // The handlers are looked up again, so one added during the first pass still gets its index.
    // No handler is given an index before the first pass is over.
    for (ScrollCellHandler* h : Handlers(cell)) {
        h->ScrollCellIndex(index);
    }
    highestBound_ = std::max(highestBound_, index);
}

void ScrollList::Return(Node& cell) {
    // Both passes use one list, and they run while the cell is still under its old parent.
    const std::vector<ScrollCellHandler*> handlers = Handlers(cell);
    for (ScrollCellHandler* h : handlers) {
        h->ScrollCellReset();
    }
    for (ScrollCellHandler* h : handlers) {
        h->ScrollCellReturn();
    }
    cell.SetParent(PoolNode(), false);
    pool_.push_back(&cell);
}

// Binds and at once returns the cells a jump passed over, so that handlers see new indices in
// rising order. With highestBound_ at 9 and upTo at 13 it binds 10, 11 and 12. Place raises
// highestBound_ each time, which ends the loop; indices already bound once are not repeated. A
// long jump therefore costs one binding per skipped cell.
void ScrollList::BindSkipped(int upTo, const Metrics& m) {
    while (highestBound_ + 1 < upTo) {
        Node* cell = TakeCell();
        if (cell == nullptr) {
            return;
        }
        Place(*cell, highestBound_ + 1, m);
        Return(*cell);
    }
}

void ScrollList::ReturnAll() {
    // The list is emptied before handlers run, so a handler that asks for visible cells finds none
    // of those leaving.
    std::vector<Cell> leaving = std::move(visible_);
    visible_.clear();
    std::sort(leaving.begin(), leaving.end(), [](const Cell& a, const Cell& b) { return a.index < b.index; });
    for (const Cell& c : leaving) {
        if (Node* n = c.node.Get()) {
            Return(*n);
        }
    }
}

void ScrollList::DiscardPool() {
    // Pooled cells were made from the former template and cannot stand in for the new one.
    for (Handle<Node>& h : pool_) {
        if (Node* n = h.Get(); n != nullptr && GetScene() != nullptr) {
            GetScene()->Destroy(n);
        }
    }
    pool_.clear();
}

void ScrollList::SortContent() {
    std::sort(visible_.begin(), visible_.end(),
              [](const Cell& a, const Cell& b) { return a.index < b.index; });
    // Gives siblings the order of their indices, whatever order they left the pool in. Going
    // upwards, a move does not disturb the places already set.
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        if (Node* n = visible_[i].node.Get(); n != nullptr && n->GetSiblingIndex() != static_cast<int>(i)) {
            n->SetSiblingIndex(static_cast<int>(i));
        }
    }
}

void ScrollList::ShowEmptyView() {
    Node* view = emptyView.Get();
    const bool empty = totalCount <= 0;
    // Recycle runs often, so the view is switched only when its state has to change.
    if (view != nullptr && view->ActiveSelf() != empty) {
        view->SetActive(empty);
    }
}

// Brings the cells in line with position_. Leaving cells are returned before new ones are taken,
// so the same nodes can be reused at once instead of making more.
void ScrollList::Recycle() {
    ShowEmptyView();
    const Metrics m = Measure();
    const float maxScroll = std::max(0.0f, m.contentLength - m.viewport);
    if (position_ < 0.0f || position_ > maxScroll) {
        position_ = std::clamp(position_, 0.0f, maxScroll);
        velocity_ = 0.0f;
        // A drag held against the end would otherwise measure the clamp as a fling back.
        previousPosition_ = position_;
    }
    Apply(m);
    // CellAt stops at the first entry with an index, so a dead entry could hide its replacement
    // and have another cell bound on each call.
    std::erase_if(visible_, [](const Cell& c) { return !c.node; });
    int lo = 0;
    int hi = 0;
    // With no lines or no viewport the range stays empty and all visible cells are returned.
    if (m.lines > 0 && m.viewport > 0.0f) {
        const int perLine = std::max(1, cellsPerLine);
        // A degenerate template (no size) still gets finite lines.
        const float pitch =
            std::max(1.0f, (axis == ScrollAxis::Vertical ? m.cellSize.y : m.cellSize.x) + spacing);
        const auto lineAt = [&](float offset) {
            return std::clamp(static_cast<int>(std::floor((offset - padding) / pitch)), 0, m.lines - 1);
        };
        lo = lineAt(position_) * perLine;
        hi = std::min(totalCount, (lineAt(position_ + m.viewport - 1e-3f) + 1) * perLine);
    }
    std::sort(visible_.begin(), visible_.end(),
              [](const Cell& a, const Cell& b) { return a.index < b.index; });
    // Cells leave the list of visible ones before their handlers run, as a handler may
    // destroy nodes of its own.
    std::vector<Cell> leaving;
    std::erase_if(visible_, [&](const Cell& c) {
        const bool out = c.index < lo || c.index >= hi;
        if (out) {
            leaving.push_back(c);
        }
        return out;
    });
    for (const Cell& c : leaving) {
        if (Node* n = c.node.Get()) {
            Return(*n);
        }
    }
    for (int index = lo; index < hi; ++index) {
        if (CellAt(index) != nullptr) {
            continue;
        }
        // Must come before this cell is placed, as Place would raise highestBound_ past the
        // skipped indices.
        BindSkipped(index, m);
        Node* cell = TakeCell();
        if (cell == nullptr) {
            return;
        }
        Place(*cell, index, m);
        // Added after binding, so CellAt does not find the cell while its own handlers run.
        visible_.push_back({index, cell});
    }
    SortContent();
}

void ScrollList::RefillCells(int offset) {
    for (const auto& c : node().Components()) {
        if (auto* source = dynamic_cast<ScrollDataSource*>(c.get())) {
            totalCount = source->ScrollCellCount();
        }
    }
    // Visible cells go back too, so that each index shown afterwards is bound anew to the current
    // data.
    ReturnAll();
    reportedNoTemplate_ = false;
    if (Template() != poolTemplate_) {
        DiscardPool();
        poolTemplate_ = Template();
    }
    const Metrics m = Measure();
    const int perLine = std::max(1, cellsPerLine);
    const float pitch = (axis == ScrollAxis::Vertical ? m.cellSize.y : m.cellSize.x) + spacing;
    const int first = std::clamp(offset, 0, std::max(0, totalCount - 1));
    // Scrolls to the start of the line that holds the cell: offset 7 with 3 per line, pitch 60 and
    // padding 8 gives 8 + 2 * 60 = 128. Offset 0 gives 0, which keeps the leading padding in view.
    // Recycle limits the result near the end.
    position_ = first > 0 ? padding + static_cast<float>(first / perLine) * pitch : 0.0f;
    velocity_ = 0.0f;
    Recycle();
}

void ScrollList::SetScrollPosition(float position) {
    position_ = position;
    velocity_ = 0.0f;
    Recycle();
}

// Gives nullptr both for an index that is not shown and for a cell whose node is gone.
Node* ScrollList::CellAt(int index) const {
    for (const Cell& c : visible_) {
        if (c.index == index) {
            return c.node.Get();
        }
    }
    return nullptr;
}

std::vector<int> ScrollList::VisibleIndices() const {
    std::vector<int> out;
    for (const Cell& c : visible_) {
        out.push_back(c.index);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t ScrollList::PooledCount() const {
    return static_cast<std::size_t>(std::count_if(
        pool_.begin(), pool_.end(), [](const Handle<Node>& h) { return static_cast<bool>(h); }));
}

void ScrollList::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    velocity_ = 0.0f;
    // The first speed measured in Update then covers only movement made since the drag began.
    previousPosition_ = position_;
}

void ScrollList::OnDrag(const PointerEventData& e) {
    const Vec2 scale = PlaceNode(node()).mapping.scale;
    // Pixels become local units, so the content keeps up with the pointer: 30 pixels at scale 1.5
    // are 20 units. The value may be out of range until Update calls Recycle.
    position_ += axis == ScrollAxis::Vertical ? e.delta.y / scale.y : -e.delta.x / scale.x;
}

void ScrollList::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    // With inertia on, the speed last measured by Update is kept and becomes the fling.
    if (!inertia) {
        velocity_ = 0.0f;
    }
}

void ScrollList::OnScroll(const PointerEventData&, Vec2 notches) {
    // A horizontal list also follows a plain wheel: turning it towards the user, a negative y,
    // scrolls forward on either axis.
    const float along = axis == ScrollAxis::Vertical ? -notches.y : notches.x - notches.y;
    if (along == 0.0f) {
        return;
    }
    velocity_ = 0.0f;
    position_ += along * wheelStep;
    Recycle();
}

void ScrollList::Update() {
    const float dt = Time::DeltaTime();
    if (dragging_) {
        if (dt > 0.0f) {
            // Smoothed so that a pause before the release slows the fling down.
            velocity_ = Lerp(velocity_, (position_ - previousPosition_) / dt, std::min(1.0f, dt * 10.0f));
        }
        previousPosition_ = position_;
    } else if (velocity_ != 0.0f) {
        position_ += velocity_ * dt;
        // The rate is the share of speed left after one second, so the slowdown does not depend on
        // the frame rate: at 0.25, half a second leaves 0.5.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_) < kStopSpeed) {
            velocity_ = 0.0f;
        }
    }
    // Runs even when nothing moved, so a changed viewport size or totalCount is picked up here.
    Recycle();
}

}  // namespace engine
