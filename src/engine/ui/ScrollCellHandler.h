#pragma once
// What a recycling scroll list tells the components of its cells, and where it gets its cells.
#include <string>

namespace engine {

class Node;
class ScrollList;

// Implemented by components of a cell template. Calls, per cell:
//   taken from the pool:   ScrollCellPlaced, then ScrollCellIndex (the index it now shows)
//   returned to the pool:  ScrollCellReset on every handler, then ScrollCellReturn on every
//                          handler (the "ScrollCellReturn" message to the cell node)
// Several handlers on one cell are called in ScrollCellOrder (lower first, then component
// order), so a cell can rely on one handler having bound before another.
class ScrollCellHandler {
public:
    static constexpr const char* kReturnMessage = "ScrollCellReturn";

    virtual ~ScrollCellHandler() = default;
    virtual int ScrollCellOrder() const { return 0; }
    virtual void ScrollCellPlaced(ScrollList&) {}
    virtual void ScrollCellIndex(int index) = 0;
    virtual void ScrollCellReset() {}
    virtual void ScrollCellReturn() {}
};

// Optional, on the list node: supplies the number of cells and the cell template when the
// list refills. Without one the list uses its own totalCount and cellTemplate.
class ScrollDataSource {
public:
    virtual ~ScrollDataSource() = default;
    virtual int ScrollCellCount() = 0;
    virtual const Node* ScrollCellTemplate() = 0;
};

}  // namespace engine
