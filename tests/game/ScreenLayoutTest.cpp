/*
 * Checks the built game scene at four window sizes: bars, panels, tabs and cards must stay inside
 * the window or their own bar, chosen neighbours must not overlap, and labels that don't wrap must
 * fit their rects. SetUp sets the screen size, parses a small configuration, loads the scene and
 * steps one frame, and the tests then only read rects from the finished layout. The screen size is
 * shared global state, so TearDown puts a fixed size back once the runtime is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"

using namespace Kelvane;

namespace {

struct WindowSize {
    int width;
    int height;
};

// The game's screens at one window size, built from a configuration of three packs (so the
// tab bar holds four tabs), with the first frame run.
struct ScreenLayout : FreshRun, ::testing::WithParamInterface<WindowSize> {
    std::unique_ptr<engine::Runtime> runtime;

    void SetUp() override {
        FreshRun::SetUp();
        // The size is set before the scene is built, so the first frame already lays out for this
        // window.
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        std::string packs;
        for (const char* name : {"STARTER", "ANIMALS", "WORLD"}) {
            // The comma goes in front of every pack but the first: `packs` is still empty when
            // STARTER is added, so the joined text is a valid JSON list. The packs differ only in
            // name, and two models in each give six cards in all.
            packs += std::string(packs.empty() ? "" : ",") + R"({"packName": ")" + name +
                     R"(", "resourcesPath": "p/", "charactersInPack": [{"modelName": "m", "isFree": true},
                     {"modelName": "n", "isFree": true}]})";
        }
        std::string error;
        auto config = GameConfig::Parse(R"({"characterManager": {"characterPacks": [)" + packs + "]}}",
                                        "layout.json", error);
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // where resetting a null runtime does nothing.
        ASSERT_TRUE(config) << error;
        runtime = std::make_unique<engine::Runtime>(0.25);
        GameSceneBuilder::Register(*runtime, std::make_shared<const GameConfig>(std::move(*config)), {});
        runtime->LoadSceneNow(GameSceneBuilder::kName);
        // One frame is enough for the layout and for the scroll lists to make the cells that the
        // tests look up.
        runtime->Step();
    }
    void TearDown() override {
        // The scene goes first, while the screen still has the size it was built for; only then
        // are the size and the base fixture's state put back.
        runtime.reset();
        engine::Screen::SetSize(540, 960);
        FreshRun::TearDown();
    }

    // The path is slash-separated from a root node of the active scene. The result is a reference,
    // so the path must name an existing node.
    engine::Node& Node(const std::string& path) const {
        engine::Node* node = runtime->ActiveScene().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
    engine::UiRect Pixels(const std::string& path) const {
        return Node(path).GetComponent<engine::RectTransform>()->PixelRect();
    }
    // For nodes that are reached without a path, such as the cells of a scroll list.
    static engine::UiRect Pixels(const engine::Node& node) {
        return node.GetComponent<engine::RectTransform>()->PixelRect();
    }
    engine::UiRect Window() const {
        return {engine::Vec2{0.0f},
                {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}};
    }
};

// `inner` lies within `outer`, allowing for rounding.
::testing::AssertionResult Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
    // With this slack a right edge at 540.005 still counts as inside a 540 pixel window, while
    // 540.02 does not.
    constexpr float kSlack = 1e-2f;
    if (inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
        inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << inner.min.x << ", " << inner.min.y << ")-(" << inner.max.x
                                         << ", " << inner.max.y << ") is not inside (" << outer.min.x << ", "
                                         << outer.min.y << ")-(" << outer.max.x << ", " << outer.max.y << ")";
}

// Walks depth first, parent before children, and builds each path on the way down for use in
// failure messages. Active state is not looked at, so labels on hidden panels are collected too.
void CollectTexts(engine::Node& node, const std::string& path,
                  std::vector<std::pair<std::string, engine::Text*>>& out) {
    if (auto* text = node.GetComponent<engine::Text>()) {
        out.emplace_back(path, text);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        CollectTexts(*node.GetChild(i), path + "/" + node.GetChild(i)->Name(), out);
    }
}

}  // namespace

TEST_P(ScreenLayout, TheCatalogueShowsWholeTabsAndCardsBetweenItsBars) {
    const engine::UiRect tabBar = Pixels("Canvas/SelectUI/PackScroll");
    // The list is taken from the manager's own reference instead of a path, so the test follows
    // whichever node the manager uses.
    engine::Node& allModels = *CharacterSelectManager::Instance->allModelScroll;
    const engine::UiRect list = Pixels(allModels);
    const engine::UiRect viewBar = Pixels("Canvas/SelectUI/SelectBar");
    const engine::UiRect gear = Pixels("Canvas/SelectUI/SettingsButton");
    for (const engine::UiRect& part : {tabBar, list, viewBar, gear}) {
        EXPECT_TRUE(Inside(part, Window()));
    }
    EXPECT_FALSE(gear.Overlaps(tabBar));
    EXPECT_FALSE(tabBar.Overlaps(list));
    EXPECT_FALSE(list.Overlaps(viewBar));

    auto& tabs = *Node("Canvas/SelectUI/PackScroll").GetComponent<engine::ScrollList>();
    // Three packs give four tabs, and all four must be in view even in the narrowest window. The
    // check is fatal because a wrong set of indices would make the loop below meaningless.
    ASSERT_EQ(tabs.VisibleIndices(), (std::vector<int>{0, 1, 2, 3}));
    for (int index : tabs.VisibleIndices()) {
        EXPECT_TRUE(Inside(Pixels(*tabs.CellAt(index)), tabBar)) << "tab " << index;
    }
    // At least the first line of cards is in view whole.
    auto& models = *allModels.GetComponent<engine::ScrollList>();
    for (int index : {0, 1, 2}) {
        // Fatal, since the next line dereferences the cell.
        ASSERT_NE(models.CellAt(index), nullptr) << index;
        EXPECT_TRUE(Inside(Pixels(*models.CellAt(index)), list)) << "card " << index;
    }
}

TEST_P(ScreenLayout, PanelsAndThePaintingScreenFitTheWindowWithoutCovering) {
    // The two cards and the picker are checked against the window only, not against each other.
    for (const char* path :
         {"Canvas/CompleteUI/Card", "Canvas/SettingsUI/Card", "Canvas/GameplayUI/ColorPicker"}) {
        EXPECT_TRUE(Inside(Pixels(path), Window())) << path;
    }
    const std::vector<std::string> hud = {"BackButton", "RemainCubeContainer", "ColorPickerButton",
                                          "ColorScroll"};
    for (std::size_t a = 0; a < hud.size(); ++a) {
        const engine::UiRect rect = Pixels("Canvas/GameplayUI/" + hud[a]);
        EXPECT_TRUE(Inside(rect, Window())) << hud[a];
        // Starting at a + 1 compares each pair once and never a rect with itself: four parts give
        // six pairs.
        for (std::size_t b = a + 1; b < hud.size(); ++b) {
            EXPECT_FALSE(rect.Overlaps(Pixels("Canvas/GameplayUI/" + hud[b]))) << hud[a] << " and " << hud[b];
        }
    }
}

TEST_P(ScreenLayout, EveryOneLineLabelFitsItsRect) {
    std::vector<std::pair<std::string, engine::Text*>> texts;
    CollectTexts(Node("Canvas"), "Canvas", texts);
    // Guards against passing on an empty or nearly empty list if the canvas path or the walk stops
    // finding labels.
    ASSERT_GT(texts.size(), 20u);
    for (const auto& [path, text] : texts) {
        // Wrapped text may be wider than its rect on one line, as it breaks into several.
        if (text->wrap) {
            continue;
        }
        // The local rect is used here, not the pixel rect of the other tests, and half a unit is
        // allowed: a label in a rect 100 wide may ask for up to 100.5.
        const float width = text->GetNode()->GetComponent<engine::RectTransform>()->LocalRect().Size().x;
        EXPECT_LE(text->PreferredWidth(), width + 0.5f) << path << " \"" << text->text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}, WindowSize{540, 1170},
                                           WindowSize{1536, 2048}),
                         [](const auto& param) {
                             // Gives each case a readable suffix such as 540x960. Test names must
                             // be unique, so the same size can't be listed twice.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });
