/*
 * Tests a model asset against the invariants the game relies on and returns one text line per
 * broken one. A run goes from the model-wide settings to each group, then each cube, then the
 * bottom pairs and the ground quad, and one list gathers the lines so that a single run shows them
 * together. Group tallies how often its lists name each cube and hands the tallies to Cube, which
 * judges them. The ray test for cubes that cannot be painted comes last and needs a model that
 * passed the rest, since it works from the cubes' positions and size.
 */
#include "voxelizer/ModelChecker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Format.h"
#include "voxelizer/CubeReachability.h"

namespace Kelvane {

namespace {

// A colour passes when turning its channels into bytes and back gives the same colour. The range
// tests also turn away a NaN channel, because a comparison with NaN is false.
bool Quantised(const engine::Color& c) {
    const engine::Color q = engine::Color::FromBytes(c.R8(), c.G8(), c.B8(), c.A8());
    return q == c && c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a >= 0 &&
           c.a <= 1;
}

// `b` is the expected value and sets the tolerance: relative above 1, absolute below. An expected
// 24 allows a difference of 0.00024, an expected 0.5 allows 0.00001. NaN is near nothing, so it
// gets reported.
bool Near(float a, float b) {
    return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::abs(b));
}

// Holds the problem list and the last good colour for one pass over one model.
class Checker {
public:
    explicit Checker(const ModelAsset& m) : m_(m) {}

    std::vector<std::string> Run() {
        // An assignment, so it has to come before anything else adds a line.
        problems_ = ModelChecker::CheckSettings(m_);
        if (m_.groups.empty()) {
            problems_.push_back("the model has no colour group");
        }
        for (std::size_t g = 0; g < m_.groups.size(); ++g) {
            Group(g);
        }
        for (std::size_t i = 0; i < m_.coloredBotCubeIndex.size(); ++i) {
            const CubeAddress& a = m_.coloredBotCubeIndex[i];
            // The tests run left to right: the colour index must be known to be in range before it
            // picks the group whose cube count bounds the cube index.
            if (a.colorIndex < 0 || a.colorIndex >= static_cast<int>(m_.groups.size()) || a.cubeIndex < 0 ||
                a.cubeIndex >=
                    static_cast<int>(m_.groups[static_cast<std::size_t>(a.colorIndex)].cubes.size())) {
                Fail("bottom cube {0} ({1}, {2}) points at no cube", i, a.colorIndex, a.cubeIndex);
            }
        }
        // The quad is laid flat, so its y scale runs along the model's z. A footprint of 10 x 5
        // needs a scale of 12 x 6.
        if (!Near(m_.ground.scale.x, 1.2f * m_.sizeX) || !Near(m_.ground.scale.y, 1.2f * m_.sizeZ)) {
            Fail("ground quad is {0} x {1}; 1.2 times the footprint is {2} x {3}", m_.ground.scale.x,
                 m_.ground.scale.y, 1.2f * m_.sizeX, 1.2f * m_.sizeZ);
        }
        // A member is not moved on return by itself. The move empties the checker's list into the
        // result, so a Checker serves one Run.
        return std::move(problems_);
    }

private:
    template <class... Args>
    void Fail(std::string_view pattern, const Args&... args) {
        problems_.push_back(engine::Format(pattern, args...));
    }

    // A bad entry adds a line and the pass goes on, so the cubes after it are still checked.
    void Group(std::size_t gi) {
        const AssetGroup& g = m_.groups[gi];
        if (g.colorIndex != static_cast<int>(gi)) {
            Fail("group {0} ({1}) has colour index {2}, not its sibling index", gi, g.name, g.colorIndex);
        }
        if (!Quantised(g.originalColor)) {
            Fail("group {0} originalColor {1} is not 8-bit quantised", gi, g.originalColor);
        }
        if (g.cubes.empty()) {
            Fail("group {0} has no cubes", gi);
        }
        // Counts rather than flags, to catch missing and repeated cubes alike: with three cubes,
        // the list 0, 2, 2 gives counts 1, 0, 2, and cubes 1 and 2 are both reported.
        std::vector<int> remains(g.cubes.size(), 0);
        for (int c : g.listCubeRemains) {
            if (c < 0 || c >= static_cast<int>(g.cubes.size())) {
                Fail("group {0} listCubeRemains names cube {1}, out of range", gi, c);
            } else {
                ++remains[static_cast<std::size_t>(c)];
            }
        }
        std::vector<int> listed(g.cubes.size(), 0);
        // Whether the block a cube names lists it: one pass over the lists, not a search of
        // its block's list per cube (a block can hold most of a large model). The lists name
        // cubes in joining order, all over the group: the block each cube names is looked
        // up in a copy a few bytes a cube, not in the cubes themselves.
        std::vector<int> named(g.cubes.size());
        for (std::size_t ci = 0; ci < g.cubes.size(); ++ci) {
            named[ci] = g.cubes[ci].block;
        }
        std::vector<bool> inOwnBlock(g.cubes.size(), false);
        for (std::size_t bi = 0; bi < g.blocks.size(); ++bi) {
            const AssetBlock& b = g.blocks[bi];
            for (int c : b.cubeInBlock) {
                if (c >= 0 && c < static_cast<int>(g.cubes.size())) {
                    const auto ci = static_cast<std::size_t>(c);
                    ++listed[ci];
                    // The block a cube names may itself be out of range. Here it is only compared,
                    // never used as an index, so such a cube just stays unmarked until Cube
                    // reports it.
                    if (named[ci] == static_cast<int>(bi)) {
                        inOwnBlock[ci] = true;
                    }
                } else {
                    Fail("group {0} block {1} lists cube {2}, out of range", gi, b.name, c);
                }
            }
        }
        // Waits until every block has been read, since a later block could still raise a count.
        for (std::size_t ci = 0; ci < g.cubes.size(); ++ci) {
            Cube(gi, ci, remains[ci], listed[ci], inOwnBlock[ci]);
        }
    }

    void Cube(std::size_t gi, std::size_t ci, int remains, int listed, bool inOwnBlock) {
        const AssetGroup& g = m_.groups[gi];
        const AssetCube& c = g.cubes[ci];
        if (c.colorIndex != static_cast<int>(gi)) {
            Fail("group {0} cube {1} has colour index {2}", gi, ci, c.colorIndex);
        }
        if (!CubeColourQuantised(c.color)) {
            Fail("group {0} cube {1} colour {2} is not 8-bit quantised", gi, ci, c.color);
        }
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y) || !std::isfinite(c.position.z)) {
            Fail("group {0} cube {1} position {2} is not finite", gi, ci, c.position);
        }
        if (c.keptFaces == 0) {
            Fail("group {0} cube {1} keeps no face quad", gi, ci);
        }
        if (remains != 1) {
            Fail("group {0} cube {1} is in listCubeRemains {2} times", gi, ci, remains);
        }
        if (listed != 1) {
            Fail("group {0} cube {1} is listed by {2} blocks", gi, ci, listed);
        }
        // Leaves early because the last message looks the block up by this index to print its
        // name.
        if (c.block < 0 || c.block >= static_cast<int>(g.blocks.size())) {
            Fail("group {0} cube {1} names block {2}, out of range", gi, ci, c.block);
            return;
        }
        if (!inOwnBlock) {
            Fail("group {0} cube {1} names block {2}, which does not list it", gi, ci,
                 g.blocks[static_cast<std::size_t>(c.block)].name);
        }
    }

    // A group's cubes nearly always share one colour, and the test rounds each channel
    // through the maths library: the last colour found quantised is not tested again (colours
    // that compare equal test alike, signed zeros included).
    bool CubeColourQuantised(const engine::Color& c) {
        if (lastQuantised_ && c == *lastQuantised_) {
            return true;
        }
        if (!Quantised(c)) {
            return false;
        }
        // Only a colour that passed is remembered, so a bad one is tested and reported again for
        // each cube that has it.
        lastQuantised_ = c;
        return true;
    }

    // A reference: the model must outlive the checker.
    const ModelAsset& m_;
    std::vector<std::string> problems_;
    std::optional<engine::Color> lastQuantised_;
};

}  // namespace

std::vector<std::string> ModelChecker::Check(const ModelAsset& model, bool reachability) {
    std::vector<std::string> problems = Checker(model).Run();
    // Skipped when anything else is wrong: the ray test takes the cube size and positions as they
    // are, and a zero size or a NaN position would make its answer meaningless.
    if (reachability && problems.empty()) {
        problems = CheckReachability(model);
    }
    return problems;
}

// Numbers the cubes of all groups in one run, tests that flat list, and uses `address` to turn a
// flat number back into a group and cube.
std::vector<std::string> ModelChecker::CheckReachability(const ModelAsset& model) {
    std::vector<engine::Vec3> centres;
    std::vector<std::pair<std::size_t, std::size_t>> address;
    centres.reserve(model.CubeCount());
    for (std::size_t g = 0; g < model.groups.size(); ++g) {
        for (std::size_t c = 0; c < model.groups[g].cubes.size(); ++c) {
            centres.push_back(model.groups[g].cubes[c].position);
            address.emplace_back(g, c);
        }
    }
    // Bottom cubes need no ray: the game paints them when the model is first opened.
    std::vector<std::uint8_t> bottom(centres.size(), 0);
    // Where each group's cubes start in the flat list. Groups of 3, 2 and 4 cubes give 0, 3, 5, 9,
    // so the pair (1, 1) is cube 3 + 1 = 4.
    std::vector<std::size_t> groupStart(model.groups.size() + 1, 0);
    for (std::size_t g = 0; g < model.groups.size(); ++g) {
        groupStart[g + 1] = groupStart[g] + model.groups[g].cubes.size();
    }
    for (const CubeAddress& a : model.coloredBotCubeIndex) {
        // This method can be called without Check, so bad pairs must be passed over before they
        // index `bottom`.
        if (a.colorIndex < 0 || a.colorIndex >= static_cast<int>(model.groups.size()) || a.cubeIndex < 0 ||
            a.cubeIndex >=
                static_cast<int>(model.groups[static_cast<std::size_t>(a.colorIndex)].cubes.size())) {
            continue;  // reported by Check
        }
        bottom[groupStart[static_cast<std::size_t>(a.colorIndex)] + static_cast<std::size_t>(a.cubeIndex)] =
            1;
    }
    ReachabilityResult reach = CubeReachability::Find(centres, model.cubeSize);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // `bottom` is a flag per cube, so a cube listed in two pairs lowers the count once.
        if (bottom[i] != 0 && !reach.Reachable(i)) {
            reach.firstRay[i] = 0;  // counted as met: no search for it
            --reach.unreachable;
        }
    }
    // Comes after the bottom cubes are discounted, so that they use up none of the limited
    // searches.
    CubeReachability::Search(reach, centres, model.cubeSize, kMaxCubesSearched);
    if (!reach.tested) {
        return {
            engine::Format("the cubes span more than {0} cubes across or lie more than {1} cubes from the "
                           "origin; reachability cannot be tested",
                           CubeReachability::kMaxCubesAcross, CubeReachability::kMaxCubesFromOrigin)};
    }
    if (reach.unreachable == 0) {
        return {};
    }
    std::size_t first = 0;
    // Needs no bound: the count is not zero here, so some cube ends the loop.
    while (reach.Reachable(first)) {
        ++first;
    }
    const bool one = reach.unreachable == 1;
    return {engine::Format(
        "{0} {1} be painted: no ray from outside meets {2} first (the first: group {3} cube {4})",
        reach.unreachable, one ? "cube cannot" : "cubes cannot", one ? "it" : "them", address[first].first,
        address[first].second)};
}

std::vector<std::string> ModelChecker::CheckSettings(const ModelAsset& model) {
    std::vector<std::string> problems;
    if (model.numberOfCubeEachSetting < 1 || model.numberOfCubeEachSetting > kMaxCubesEachSetting) {
        problems.push_back(
            engine::Format("numberOfCubeEachSetting {0} is out of range (cubes are set up in "
                           "batches of 1 to {1})",
                           model.numberOfCubeEachSetting, kMaxCubesEachSetting));
    }
    // Written as a negated range so that NaN, which fails both comparisons, is reported as well.
    if (!(model.delayTime >= 0.0f && model.delayTime <= kMaxDelayTime)) {
        problems.push_back(engine::Format(
            "delayTime {0} is out of range (the pause before each set-up batch is 0 to {1} seconds)",
            model.delayTime, kMaxDelayTime));
    }
    // NaN and negative sizes fail the first test; infinity passes it and is caught by the second.
    if (!(model.cubeSize > 0.0f) || !std::isfinite(model.cubeSize)) {
        problems.push_back(engine::Format("cubeSize {0} is not a positive number", model.cubeSize));
    }
    return problems;
}

}  // namespace Kelvane
