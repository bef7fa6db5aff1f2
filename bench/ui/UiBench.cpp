// Frame costs of the interface on a catalogue-like screen: a three-column list of model
// cells (thumbnail, lock icon, label) under a tab bar, at a 1080 x 1920 window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Fills in a recycled cell: the list hands over an index and the cell's label text is rewritten to
// match it.
class Label final : public ComponentT<Label>, public ScrollCellHandler {
public:
    void ScrollCellIndex(int index) override {
        // Child 1 is the text because Screen3 creates Lock first and Label second; swapping them
        // there would make GetComponent look on the lock.
        node().GetChild(1)->GetComponent<Text>()->text = "Model " + std::to_string(index);
    }
};

// The runtime is declared before the interface because ui is constructed from it, and it is
// destroyed after it.
struct Screen3 {
    Runtime runtime{1.0 / 60.0};
    UiSystem ui{runtime};
    ScrollList* list = nullptr;

    Screen3() {
        Screen::SetSize(1080, 1920);
        Node* root = runtime.ActiveScene().CreateNode("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto cell = std::make_shared<Node>("Cell");
        cell->AddComponent<RectTransform>()->sizeDelta = {320, 320};
        cell->AddComponent<Image>()->cornerRadius = 24;
        cell->AddComponent<Button>();
        cell->AddComponent<Label>();
        Node* lock = cell->CreateChild("Lock");
        lock->AddComponent<RectTransform>()->SetFixed({1, 1}, {64, 64}, {-40, -40});
        lock->AddComponent<Image>();
        Node* text = cell->CreateChild("Label");
        text->AddComponent<RectTransform>()->SetFixed({0.5f, 0}, {300, 60}, {0, 40});
        text->AddComponent<Text>()->fontSize = 36;
        Node* listNode = root->CreateChild("List");
        listNode->AddComponent<RectTransform>()->SetStretch(0);
        listNode->GetComponent<RectTransform>()->sizeDelta = {0, -300};
        listNode->AddComponent<Image>()->color = Color::Clear();
        list = listNode->AddComponent<ScrollList>();
        list->cellTemplate = cell;
        list->cellsPerLine = 3;
        list->spacing = 20;
        // 300 cells at three to a line make 100 lines.
        list->totalCount = 300;
        // Comes after the template, line width, spacing and count are set, since the refill works
        // from them.
        list->RefillCells(0);
        // One step before any measuring, so first-frame work stays out of the timed loops.
        runtime.Step();
    }
};

void BM_PaintCatalogue(benchmark::State& state) {
    Screen3 s;
    UiDrawList list;
    for (auto _ : state) {
        UiSystem::Paint(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_PaintCatalogue);

void BM_PointerOverUI(benchmark::State& state) {
    // Not used again by name, but it must live through the loop: the static query below needs the
    // interface it sets up.
    Screen3 s;
    for (auto _ : state) {
        // (540, 960) is the middle of the 1080 x 1920 window, a point the list covers.
        benchmark::DoNotOptimize(EventSystem::IsPointerOverUI({540, 960}));
    }
}
BENCHMARK(BM_PointerOverUI);

// One scrolling frame: a line of cells leaves and one comes in every few steps.
void BM_ScrollStep(benchmark::State& state) {
    Screen3 s;
    float p = 0;
    for (auto _ : state) {
        // Moves 37 a step and restarts once past 4000: 108 steps reach 3996, the next 4033, and
        // the one after jumps back to 0.
        p = p > 4000 ? 0 : p + 37;
        s.list->SetScrollPosition(p);
    }
}
BENCHMARK(BM_ScrollStep);

void BM_FullFrame(benchmark::State& state) {
    Screen3 s;
    for (auto _ : state) {
        // Nothing scrolls or changes between steps, so this is the cost of an idle frame.
        s.runtime.Step();
    }
}
BENCHMARK(BM_FullFrame);

}  // namespace
BENCHMARK_MAIN();
