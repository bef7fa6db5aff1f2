#pragma once
// The cells a surface passes through (the shell) stored row by row along x, and which of the
// other cells outside air reaches. Each row's free cells form runs between shell cells; runs
// of neighbouring rows that share a cell are joined, and a run is outside air when it joins
// one at the grid's edge. A shell of a million cells makes some hundred thousand runs, so
// this costs far less than filling a dense grid of every cell.
#include <array>
#include <cstdint>
#include <vector>

namespace Kelvane {

class ShellRows {
public:
    // `size` cells per axis (x, y, z); rows are indexed y * size[2] + z.
    explicit ShellRows(std::array<int, 3> size);

    // Rows must be given in increasing order, each with its shell cells' x in increasing order.
    void AddRow(int row, const std::vector<int>& xs);
    // Joins the runs; call once every row is in.
    void FindOutsideAir();

    // Whether the cell is outside air; cells beyond the grid are.
    bool Air(int x, int y, int z) const;

private:
    struct Run {
        int from;  // first free cell
        int to;    // one past the last
    };
    int Root(int run);
    void Join(int a, int b);
    void JoinRows(int a, int b);

    std::array<int, 3> size_;
    std::vector<std::uint32_t> rowRuns_;  // per row, its first run; one more at the end
    std::vector<Run> runs_;
    std::vector<int> parent_;            // while joining
    std::vector<std::uint8_t> outside_;  // per run
    int filledRows_ = 0;
};

}  // namespace Kelvane
