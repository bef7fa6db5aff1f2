/*
 * Tells air connected to the outside of a grid from air enclosed by shell cells, working on runs
 * of air along x instead of single cells. AddRow turns a row's shell cells into the runs between
 * them, FindOutsideAir joins touching runs with a union-find and marks the sets that reach the
 * border, and Air looks a cell up by binary search. They have to be called in that order, since
 * each relies on the tables the one before has filled.
 */
#include "voxelizer/ShellRows.h"

#include <algorithm>
#include <utility>

namespace Kelvane {

ShellRows::ShellRows(std::array<int, 3> size)
    : size_(size), rowRuns_(static_cast<std::size_t>(size[1]) * static_cast<std::size_t>(size[2]) + 1, 0) {}

// A row is y * size_[2] + z. Rows come in ascending order, each at most once, and xs ascends,
// because runs are only ever appended. With a width of 8, xs {2, 3, 6} gives the runs [0, 2), [4,
// 6) and [7, 8).
void ShellRows::AddRow(int row, const std::vector<int>& xs) {
    // Rows without shell cells are one run across.
    for (; filledRows_ < row; ++filledRows_) {
        rowRuns_[static_cast<std::size_t>(filledRows_)] = static_cast<std::uint32_t>(runs_.size());
        runs_.push_back({0, size_[0]});
    }
    rowRuns_[static_cast<std::size_t>(row)] = static_cast<std::uint32_t>(runs_.size());
    int from = 0;
    for (int x : xs) {
        if (x > from) {
            runs_.push_back({from, x});
        }
        from = x + 1;
    }
    if (from < size_[0]) {
        runs_.push_back({from, size_[0]});
    }
    filledRows_ = row + 1;
}

int ShellRows::Root(int run) {
    int root = run;
    while (parent_[static_cast<std::size_t>(root)] != root) {
        root = parent_[static_cast<std::size_t>(root)];
    }
    // Points every run on the way straight at the root, so later searches are short.
    while (parent_[static_cast<std::size_t>(run)] != root) {
        run = std::exchange(parent_[static_cast<std::size_t>(run)], root);
    }
    return root;
}

void ShellRows::Join(int a, int b) {
    a = Root(a);
    b = Root(b);
    if (a != b) {
        // The smaller index becomes the root; the last pass of FindOutsideAir relies on it.
        parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
}

// Runs of two face-neighbouring rows that share an x are joined; both lists are sorted.
void ShellRows::JoinRows(int a, int b) {
    std::uint32_t i = rowRuns_[static_cast<std::size_t>(a)];
    const std::uint32_t iEnd = rowRuns_[static_cast<std::size_t>(a) + 1];
    std::uint32_t j = rowRuns_[static_cast<std::size_t>(b)];
    const std::uint32_t jEnd = rowRuns_[static_cast<std::size_t>(b) + 1];
    while (i < iEnd && j < jEnd) {
        const Run& r = runs_[i];
        const Run& s = runs_[j];
        if (r.from < s.to && s.from < r.to) {
            Join(static_cast<int>(i), static_cast<int>(j));
        }
        // The run that ends first cannot meet anything further along the other row, so it is the
        // one to leave behind.
        if (r.to < s.to) {
            ++i;
        } else {
            ++j;
        }
    }
}

void ShellRows::FindOutsideAir() {
    const int rows = size_[1] * size_[2];
    for (; filledRows_ < rows; ++filledRows_) {
        rowRuns_[static_cast<std::size_t>(filledRows_)] = static_cast<std::uint32_t>(runs_.size());
        runs_.push_back({0, size_[0]});
    }
    // The extra last entry closes the last row, so row + 1 is valid for every row.
    rowRuns_.back() = static_cast<std::uint32_t>(runs_.size());
    parent_.resize(runs_.size());
    for (std::size_t r = 0; r < parent_.size(); ++r) {
        parent_[r] = static_cast<int>(r);
    }
    for (int y = 0; y < size_[1]; ++y) {
        for (int z = 0; z < size_[2]; ++z) {
            const int row = y * size_[2] + z;
            // Looking only towards +z and +y meets each pair of neighbouring rows once; runs
            // within a row are parted by shell cells and need no joining.
            if (z + 1 < size_[2]) {
                JoinRows(row, row + 1);
            }
            if (y + 1 < size_[1]) {
                JoinRows(row, row + size_[2]);
            }
        }
    }
    outside_.assign(runs_.size(), 0);
    for (int y = 0; y < size_[1]; ++y) {
        for (int z = 0; z < size_[2]; ++z) {
            const int row = y * size_[2] + z;
            const bool edgeRow = y == 0 || z == 0 || y + 1 == size_[1] || z + 1 == size_[2];
            for (std::uint32_t r = rowRuns_[static_cast<std::size_t>(row)];
                 r < rowRuns_[static_cast<std::size_t>(row) + 1]; ++r) {
                // A run touching the grid's border is open to the outside, and its mark goes to
                // the root so that the whole set shares it.
                if (edgeRow || runs_[r].from == 0 || runs_[r].to == size_[0]) {
                    outside_[static_cast<std::size_t>(Root(static_cast<int>(r)))] = 1;
                }
            }
        }
    }
    // Every run takes its root's answer (roots come first), so a query needs no search.
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        outside_[r] = outside_[static_cast<std::size_t>(Root(static_cast<int>(r)))];
    }
    parent_ = {};
}

bool ShellRows::Air(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= size_[0] || y >= size_[1] || z >= size_[2]) {
        return true;
    }
    const std::size_t row =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(size_[2]) + static_cast<std::size_t>(z);
    const auto first = runs_.begin() + rowRuns_[row];
    const auto last = runs_.begin() + rowRuns_[row + 1];
    // Finds the first run starting beyond x, so only the one before it can hold x. With runs [0,
    // 2) and [4, 6), x = 3 lands on [0, 2), which ends too early: a shell cell.
    const auto run = std::upper_bound(first, last, x, [](int v, const Run& r) { return v < r.from; });
    if (run == first || (run - 1)->to <= x) {
        return false;  // a shell cell
    }
    return outside_[static_cast<std::size_t>(run - 1 - runs_.begin())] != 0;
}

}  // namespace Kelvane
