#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"

namespace engine::test {
namespace {

using EventLog = std::vector<std::string>;

// Records every call the list makes on a cell, prefixed by its tag.
class RecorderCell final : public ComponentT<RecorderCell>, public ScrollCellHandler {
public:
    std::shared_ptr<EventLog> log;
    std::string tag;
    int order = 0;
    int index = -1;

    int ScrollCellOrder() const override { return order; }
    void ScrollCellPlaced(ScrollList&) override { log->push_back(tag + "placed"); }
    void ScrollCellIndex(int i) override {
        index = i;
        log->push_back(tag + "index:" + std::to_string(i));
    }
    void ScrollCellReset() override { log->push_back(tag + "reset:" + std::to_string(index)); }
    void ScrollCellReturn() override { log->push_back(tag + "return:" + std::to_string(index)); }
};

// Gives the list its count and template, as a catalogue list does.
class Source final : public ComponentT<Source>, public ScrollDataSource {
public:
    int count = 0;
    std::shared_ptr<Node> cell;
    int ScrollCellCount() override { return count; }
    const Node* ScrollCellTemplate() override { return cell.get(); }
};

// A 600 x 1000 list at the canvas centre (pixels 120..420 by 230..730 at scale 0.5) of
// 200 x 200 cells: five lines in view.
class ScrollListTest : public UiFixture, public ::testing::WithParamInterface<ScrollAxis> {
protected:
    ScrollListTest() {
        cell = std::make_shared<Node>("Cell");
        cell->AddComponent<RectTransform>()->sizeDelta = {200, 200};
        cell->AddComponent<Image>();
        auto* recorder = cell->AddComponent<RecorderCell>();
        recorder->log = log;
        Node* listNode = AddRect("List", {600, 1000});
        listNode->AddComponent<Image>()->color = Color::Clear();
        list = listNode->AddComponent<ScrollList>();
        list->axis = GetParam();
        if (list->axis == ScrollAxis::Horizontal) {
            listNode->GetComponent<RectTransform>()->sizeDelta = {1000, 600};
        }
        source = listNode->AddComponent<Source>();
        source->count = 50;
        source->cell = cell;
    }

    // Indices in the order they were first bound.
    std::vector<int> FirstBindings() const {
        std::vector<int> out;
        std::set<int> seen;
        for (const std::string& e : *log) {
            if (e.rfind("index:", 0) == 0) {
                const int i = std::stoi(e.substr(6));
                if (seen.insert(i).second) {
                    out.push_back(i);
                }
            }
        }
        return out;
    }
    static std::vector<int> Range(int n) {
        std::vector<int> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            v[static_cast<std::size_t>(i)] = i;
        }
        return v;
    }
    // A drag in the direction that scrolls forward, in pixels.
    Vec2 Forward(float pixels) const {
        return list->axis == ScrollAxis::Vertical ? Vec2{0, pixels} : Vec2{-pixels, 0};
    }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<Node> cell;
    ScrollList* list = nullptr;
    Source* source = nullptr;
};

TEST_P(ScrollListTest, BindsIndicesInIncreasingOrderWithoutGaps) {
    list->RefillCells(0);
    EXPECT_EQ(list->totalCount, 50);
    EXPECT_EQ(list->VisibleIndices(), Range(5));
    EXPECT_EQ(FirstBindings(), Range(5));
    // Slow scrolling, then a jump to the end: the jump binds every skipped index in turn.
    for (float p = 0; p < 1500; p += 70) {
        list->SetScrollPosition(p);
    }
    list->SetScrollPosition(list->MaxScroll());
    EXPECT_FLOAT_EQ(list->MaxScroll(), 50 * 200 - 1000);
    EXPECT_EQ(FirstBindings(), Range(50));
    EXPECT_EQ(list->HighestBoundIndex(), 49);
    EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{45, 46, 47, 48, 49}));

    // Back at the start the same indices come back, bound again.
    log->clear();
    list->SetScrollPosition(0);
    EXPECT_EQ(list->VisibleIndices(), Range(5));
    EXPECT_TRUE(FirstBindings() == Range(5));
}

TEST_P(ScrollListTest, CellsComeFromAPoolAndOnlyCellsInViewSitUnderTheContent) {
    list->RefillCells(0);
    for (float p = 0; p <= 3000; p += 50) {
        list->SetScrollPosition(p);
    }
    Node* content = list->Content();
    ASSERT_EQ(content, list->node().GetChild(0));
    std::vector<int> shown;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        Node* c = content->GetChild(i);
        EXPECT_TRUE(c->ActiveInHierarchy());
        shown.push_back(c->GetComponent<RecorderCell>()->index);
    }
    EXPECT_EQ(shown, list->VisibleIndices());
    // Six lines can be in view at once (a partly shown one at each end), so no more than
    // six copies of the template are ever made.
    EXPECT_LE(content->ChildCount() + list->PooledCount(), 6u);
    EXPECT_GE(list->PooledCount(), 1u);
}

TEST_P(ScrollListTest, RefillWithAnotherTemplateMakesCellsOfIt) {
    list->RefillCells(0);
    list->SetScrollPosition(100);  // six lines in view
    list->SetScrollPosition(400);  // five: one copy waits in the pool
    ASSERT_EQ(list->PooledCount(), 1u);
    auto other = std::make_shared<Node>("Other");
    other->AddComponent<RectTransform>()->sizeDelta = {200, 200};
    other->AddComponent<RecorderCell>()->log = log;
    source->cell = other;
    source->count = 3;
    list->RefillCells(0);
    EXPECT_EQ(list->VisibleIndices(), Range(3));
    for (std::size_t i = 0; i < list->Content()->ChildCount(); ++i) {
        EXPECT_EQ(list->Content()->GetChild(i)->Name(), "Other");
    }
    EXPECT_EQ(list->PooledCount(), 0u);
}

TEST_P(ScrollListTest, MissingTemplateIsReportedOnceAndMakesNoCells) {
    source->cell.reset();
    LogCapture capture;
    list->RefillCells(0);
    runtime.Run(3);
    EXPECT_TRUE(list->VisibleIndices().empty());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no cell template"));
}

TEST_P(ScrollListTest, ReturnResetsTheCellBeforeTheReturnMessage) {
    auto* second = cell->AddComponent<RecorderCell>();
    second->log = log;
    second->tag = "first-";
    second->order = -1;  // added later but ordered before the other handler
    list->RefillCells(0);
    ASSERT_GE(log->size(), 4u);
    EXPECT_EQ((EventLog{(*log)[0], (*log)[1], (*log)[2], (*log)[3]}),
              (EventLog{"first-placed", "placed", "first-index:0", "index:0"}));
    log->clear();
    list->SetScrollPosition(200);  // index 0 leaves the view, 5 comes in
    EXPECT_EQ(*log, (EventLog{"first-reset:0", "reset:0", "first-return:0", "return:0", "first-placed",
                              "placed", "first-index:5", "index:5"}));
}

TEST_P(ScrollListTest, ClipsItsCellsToTheViewport) {
    list->RefillCells(0);
    list->SetScrollPosition(100);
    UiDrawList draw;
    UiSystem::Paint(draw);
    const UiRect viewport = list->node().GetComponent<RectTransform>()->PixelRect();
    std::size_t clipped = 0;
    for (const UiDrawCommand& c : draw.Commands()) {
        if (c.clipMax.x > c.clipMin.x) {
            ++clipped;
            EXPECT_EQ(c.clipMin, viewport.min);
            EXPECT_EQ(c.clipMax, viewport.max);
        }
    }
    EXPECT_EQ(clipped, list->VisibleIndices().size());
    EXPECT_EQ(clipped, 6u);
}

TEST_P(ScrollListTest, DragScrollsFlingCoastsAndDraggingACellDoesNotClickIt) {
    auto clicks = std::make_shared<int>(0);
    cell->AddComponent<Button>()->onClick.Subscribe([clicks] { ++*clicks; });
    list->RefillCells(0);
    const Vec2 start{270, 480};
    Gesture(start, start + Forward(300), 10);  // 300 pixels = 600 units at scale 0.5
    const float released = list->ScrollPosition();
    EXPECT_GE(released, 600.0f);
    EXPECT_GT(list->Velocity(), 0.0f);
    runtime.Run(120);
    EXPECT_GT(list->ScrollPosition(), released + 100.0f);
    EXPECT_EQ(list->Velocity(), 0.0f);
    EXPECT_LE(list->ScrollPosition(), list->MaxScroll());
    EXPECT_EQ(*clicks, 0);
    EXPECT_EQ(FirstBindings(), Range(list->HighestBoundIndex() + 1));

    // A tap on a cell still clicks it; dragging backwards past the start stops at 0.
    Gesture(start, start, 1);
    EXPECT_EQ(*clicks, 1);
    Gesture(start, start - Forward(400), 5);
    runtime.Run(60);
    EXPECT_EQ(list->ScrollPosition(), 0.0f);
}

TEST_P(ScrollListTest, TheMouseWheelScrollsTheListUnderThePointer) {
    // One frame of wheel at `at`, as a mouse reports it.
    struct Wheel final : InputSource {
        Vec2 at{0.0f};
        Vec2 notches{0.0f};
        void Poll(InputFrame& frame, std::int64_t, double) override {
            frame.mousePosition = at;
            frame.scroll = notches;
            notches = Vec2{0.0f};
        }
    };
    struct Case {
        Vec2 at;
        Vec2 notches;
        float vertical;  // the scroll position after it, per axis
        float horizontal;
    };
    const Vec2 over{270, 480};
    const Vec2 outside{270, 900};
    const std::vector<Case> cases = {
        {over, {0, -2}, 320, 320},     // towards the user: on towards the end
        {over, {0, 1}, 160, 160},      // away: back towards the start
        {outside, {0, -3}, 160, 160},  // not over the list: nothing
        {over, {2, 0}, 160, 480},      // sideways: only a horizontal list
        {over, {0, 9}, 0, 0},          // never before the start
        {over, {0, -99}, -1, -1},      // nor past the end (-1: the end)
    };
    list->RefillCells(0);
    auto wheel = std::make_shared<Wheel>();
    Input::SetSource(wheel);
    const bool vertical = list->axis == ScrollAxis::Vertical;
    for (const Case& c : cases) {
        wheel->at = c.at;
        wheel->notches = c.notches;
        runtime.Step();
        const float expected = vertical ? c.vertical : c.horizontal;
        EXPECT_EQ(list->ScrollPosition(), expected < 0 ? list->MaxScroll() : expected)
            << c.notches.x << ", " << c.notches.y;
    }
    Input::SetSource(nullptr);
    EXPECT_EQ(FirstBindings(), Range(list->HighestBoundIndex() + 1));
}

TEST_P(ScrollListTest, ADragHeldPastTheEndStaysAtTheEndWhenReleased) {
    list->RefillCells(0);
    const Vec2 start{270, 480};
    const Vec2 end = start + Forward(240);
    list->SetScrollPosition(list->MaxScroll() - 100.0f);
    // Past the end by far more than is left, then held still before the release.
    for (int i = 0; i <= 8; ++i) {
        Frame(start + (end - start) * (static_cast<float>(i) / 8.0f), true);
    }
    for (int i = 0; i < 5; ++i) {
        Frame(end, true);
    }
    Frame(end, false);
    runtime.Run(60);
    EXPECT_EQ(list->ScrollPosition(), list->MaxScroll());
}

TEST_P(ScrollListTest, CellsSitInLinesFromTheViewportStartAndMoveWithTheScroll) {
    const bool vertical = list->axis == ScrollAxis::Vertical;
    list->cellsPerLine = 2;  // two 200-unit cells centred across a 600-unit viewport
    list->spacing = 20.0f;
    list->RefillCells(0);
    const UiRect viewport = list->node().GetComponent<RectTransform>()->PixelRect();
    const auto rectOf = [&](int index) {
        Node* n = list->CellAt(index);
        EXPECT_NE(n, nullptr) << index;
        return n != nullptr ? n->GetComponent<RectTransform>()->PixelRect() : UiRect{};
    };
    // Units at scale 0.5: line pitch 220 -> 110 px; the pair of cells is 420 wide, 90 in.
    const Vec2 topLeft{viewport.min.x, viewport.max.y};
    const Vec2 first = vertical ? topLeft + Vec2{45, 0} : topLeft - Vec2{0, 45};
    const Vec2 nextInLine = vertical ? Vec2{110, 0} : Vec2{0, -110};
    const Vec2 nextLine = vertical ? Vec2{0, -110} : Vec2{110, 0};
    const UiRect r0 = rectOf(0);
    EXPECT_EQ(Vec2(r0.min.x, r0.max.y), first);
    EXPECT_EQ(r0.Size(), Vec2(100, 100));
    const UiRect r3 = rectOf(3);
    EXPECT_EQ(Vec2(r3.min.x, r3.max.y), first + nextInLine + nextLine);
    list->SetScrollPosition(100);
    const UiRect moved = rectOf(3);
    // 100 units scrolled: the cell moved 50 pixels back along the axis.
    const Vec2 shift = moved.min - r3.min;
    EXPECT_NEAR(shift.x, vertical ? 0.0f : -50.0f, 1e-3f);
    EXPECT_NEAR(shift.y, vertical ? 50.0f : 0.0f, 1e-3f);
    EXPECT_EQ(list->MaxScroll(), 25 * 220 - 20 - 1000);
}

TEST_P(ScrollListTest, TheEmptyViewShowsExactlyWhileThereAreNoCellsAndCopiesKeepTheirOwn) {
    Node* empty = list->node().CreateChild("Empty");
    list->emptyView = empty;
    list->RefillCells(0);
    EXPECT_FALSE(empty->ActiveSelf());
    source->count = 0;
    list->RefillCells(0);
    EXPECT_TRUE(empty->ActiveSelf());
    EXPECT_TRUE(list->VisibleIndices().empty());
    // A count set without a refill is seen on the list's next frame.
    list->totalCount = 2;
    runtime.Step();
    EXPECT_FALSE(empty->ActiveSelf());

    // A copy of the list shows and hides its own view; the original's stays as it was.
    source->count = 0;
    list->RefillCells(0);
    Node* copy = runtime.ActiveScene().Instantiate(list->node(), canvasNode);
    auto* copied = copy->GetComponent<ScrollList>();
    ASSERT_EQ(copied->emptyView.Get(), copy->Find("Empty"));
    copy->GetComponent<Source>()->count = 4;
    copied->RefillCells(0);
    EXPECT_FALSE(copy->Find("Empty")->ActiveSelf());
    EXPECT_TRUE(empty->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Axes, ScrollListTest,
                         ::testing::Values(ScrollAxis::Vertical, ScrollAxis::Horizontal),
                         [](const auto& param) {
                             return std::string(param.param == ScrollAxis::Vertical ? "Vertical"
                                                                                    : "Horizontal");
                         });

}  // namespace
}  // namespace engine::test
