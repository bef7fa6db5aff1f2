/*
 * Exercises the palette inside the game scene: the numbered colour buttons, the picker that
 * recolours a group, and how both look when drawn. Open builds the scene around a generated model
 * and clicks its catalogue cell; the tests then act through clicks, events or pointer input and
 * compare buttons, groups and the remaining count's chip. The list recycles its cells on
 * scrolling, so a button has to be looked up again after the list has moved. Two derived fixtures
 * add a UI system, one for dragging at several window sizes and one for reading drawn pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/CharacterSelectManager.h"
#include "catalogue/WithRenderer.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/CatalogueCells.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/GameSceneBuilder.h"
#include "painting/ColorController.h"
#include "painting/Model.h"
#include "painting/ModelTemplate.h"
#include "painting/PlayerController.h"
#include "palette/ColorButtonController.h"
#include "palette/ScrollViewController.h"

using namespace Kelvane;

namespace {

// The game scene built from a one-pack configuration, opening a code-made model of
// `groups` colour groups (two cubes each) whose colours are distinct greys.
struct PaletteScene : ::testing::Test {
    std::string dir;
    std::unique_ptr<engine::Runtime> runtime;
    // Owns the template: the loader given to the scene hands out a raw pointer to it, so it has to
    // outlive the loading and building of the model.
    std::shared_ptr<engine::Node> asset;
    PlayerController* player = nullptr;

    // Takes the place of SetUp because the number of groups differs from test to test. Call it
    // first, as the accessors below rely on the player and the current model it sets.
    void Open(int groups) {
        dir = ::testing::TempDir() + "cubepaint_palette_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
        // Has to follow the change of path, so that the values come from the fresh folder and not
        // from the test before.
        engine::Preferences::Reload();
        // These are statics and outlast a runtime, so what an earlier test left is cleared by
        // hand.
        CharacterSelectManager::hasSelect = false;
        Model::currentData.reset();
        std::string error;
        auto config = GameConfig::Parse(R"({"characterManager": {"characterPacks": [{"packName": "P",
            "resourcesPath": "test/", "charactersInPack": [{"modelName": "m", "isFree": true}]}]}})",
                                        "palette.json", error);
        ASSERT_TRUE(config) << error;
        runtime = std::make_unique<engine::Runtime>(0.1);
        // The scene gets a factory that receives the materials and returns the loader; both
        // lambdas capture the fixture, so the runtime must not outlive it.
        GameSceneBuilder::Register(
            *runtime, std::make_shared<const GameConfig>(std::move(*config)),
            [this, groups](const ModelMaterials&) {
                return [this, groups](const std::string& path) -> const engine::Node* {
                    EXPECT_EQ(path, "test/m");
                    asset =
                        BuildModelTemplate(ModelShape(std::vector<int>(static_cast<std::size_t>(groups), 2)));
                    return asset.get();
                };
            });
        runtime->LoadSceneNow(GameSceneBuilder::kName);
        runtime->Step();  // the catalogue builds its lists
        ASSERT_NE(CatalogueCell(-1, 0), nullptr);
        CatalogueCell(-1, 0)->btnComponent->Click();
        player = GameManager::Instance->playerController.Get();
        ASSERT_NE(PlayerController::currentModel.Get(), nullptr);
        // Once every cube is set up the painting screen comes up.
        ASSERT_TRUE(runtime->RunUntil([this] { return player->gameplayUI->ActiveSelf(); }, 100));
        for (int i = 0; i < groups; ++i) {
            // Three groups give greys 0, 0.33 and 0.67. The original colour of group 1 is then
            // (0.33, 0.5, 0.5) against a current (0.33, 0.33, 0.33), so a restore can be told from
            // no change. The fields are written directly, so tests that compare them with the
            // buttons call CreateColorNumber afterwards.
            const float grey = static_cast<float>(i) / static_cast<float>(groups);
            Group(i)->currentColor = engine::Color(grey, grey, grey, 1.0f);
            Group(i)->originalColor = engine::Color(grey, 0.5f, 0.5f, 1.0f);
        }
    }
    void TearDown() override {
        // The scene goes first, then the static handle to its model, and the folder last, when the
        // game no longer runs on it.
        runtime.reset();
        PlayerController::currentModel.Reset();
        std::filesystem::remove_all(dir);
    }

    ColorController* Group(int index) const {
        return PlayerController::currentModel->GetChild(static_cast<std::size_t>(index))
            ->GetComponent<ColorController>();
    }
    engine::ScrollList& PaletteList() const {
        return *player->colorNumberScrollView->GetComponent<engine::ScrollList>();
    }
    ScrollViewController& Palette() const {
        return *player->colorNumberScrollView->GetComponent<ScrollViewController>();
    }
    // Null while the list has no cell for the index, as for a button scrolled out of view. The
    // pointer is good until the list recycles its cells.
    ColorButtonController* ButtonOf(int index) const {
        engine::Node* cell = PaletteList().CellAt(index);
        return cell != nullptr ? cell->GetComponent<ColorButtonController>() : nullptr;
    }
    static bool Highlighted(const ColorButtonController& button) {
        return button.highlightImg->GetNode()->ActiveSelf();
    }
    engine::Node& PickerEntries() const { return *player->colorScrollView->Find("Viewport/Content"); }
};

}  // namespace

TEST_F(PaletteScene, ButtonsAreBoundToTheColourGroupsInOrderAndTheHighlightFollowsTheEvent) {
    Open(5);
    Palette().CreateColorNumber();
    const std::vector<int> visible = PaletteList().VisibleIndices();
    ASSERT_EQ(visible, (std::vector<int>{0, 1, 2, 3, 4}));  // every root child but the ground quad
    for (int i = 0; i < 5; ++i) {
        ColorButtonController& button = *ButtonOf(i);
        EXPECT_EQ(button.Index(), i);
        EXPECT_EQ(button.indexText->text, std::to_string(i + 1));
        EXPECT_EQ(button.btnImg->color, Group(i)->currentColor);
        EXPECT_EQ(Group(i)->thisColorBtnController.Get(), &button);
        EXPECT_FALSE(Highlighted(button)) << "a fresh palette waits for the event";
    }
    // Raised by hand, without going through the player, so the buttons' own reaction is what is
    // tested.
    PlayerController::ChangeCurrentColorEvent.Raise(2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Highlighted(*ButtonOf(i)), i == 2) << i;
    }
    EXPECT_EQ(ButtonOf(2)->highlightImg->color, Group(2)->currentColor);

    // A click selects the colour (a finished one here: nothing remains) and hides the picker.
    player->ShowColorScroll(true);
    // The click has to reach the player as well as the buttons: the selected index changes and the
    // highlight moves from 2 to 4.
    ButtonOf(4)->button->Click();
    EXPECT_EQ(player->currentColorIndex, 4);
    EXPECT_FALSE(player->colorScrollView->ActiveSelf());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Highlighted(*ButtonOf(i)), i == 4) << i;
    }
}

TEST_F(PaletteScene, AButtonScrolledIntoViewShowsTheSelectionItMissed) {
    Open(24);
    Palette().CreateColorNumber();
    PlayerController::ChangeCurrentColorEvent.Raise(22);
    ASSERT_EQ(ButtonOf(22), nullptr) << "the list shows the first buttons only";
    // The event for 22 has passed before that button exists, so the new cell has to learn of the
    // selection when it is bound, not from the event.
    PaletteList().SetScrollPosition(PaletteList().MaxScroll());
    runtime->Step();
    ASSERT_NE(ButtonOf(22), nullptr);
    EXPECT_TRUE(Highlighted(*ButtonOf(22)));
    EXPECT_EQ(ButtonOf(22)->indexText->text, "23");
    EXPECT_FALSE(Highlighted(*ButtonOf(23)));
    // Recycled cells leave the groups they no longer show.
    EXPECT_EQ(Group(0)->thisColorBtnController.Get(), nullptr);
    EXPECT_EQ(Group(22)->thisColorBtnController.Get(), ButtonOf(22));
}

TEST_F(PaletteScene, ThePickerHoldsTheDefaultButtonThenHuesRedsAndGreysAndStartsHidden) {
    Open(2);
    const engine::Node& entries = PickerEntries();
    // One default button, 85 hues, 19 reds and 19 greys: 1 + 85 + 19 + 19 = 124. The controller's
    // count leaves out the default, hence 123.
    ASSERT_EQ(entries.ChildCount(), 124u);
    EXPECT_EQ(entries.GetComponent<ScrollViewController>()->count, 123);
    EXPECT_FALSE(player->colorScrollView->ActiveSelf());
    EXPECT_EQ(entries.GetChild(0)->Name(), "Default");
    auto colorAt = [&](std::size_t i) { return entries.GetChild(i)->GetComponent<engine::Image>()->color; };
    // Entry i of the hues has hue 3 * (i - 1) / 255: entry 31 gives 90 / 255, which is 2.118
    // sixths of the colour circle, so full green with blue at 0.118. The first and last entry of
    // each run are listed to pin its borders.
    const struct {
        std::size_t entry;
        engine::Color color;
    } expected[] = {
        {1, {1.0f, 0.0f, 0.0f, 1.0f}},                                     // hue 0: pure red
        {2, {1.0f, 3.0f / 255.0f * 6.0f, 0.0f, 1.0f}},                     // hue 3/255
        {31, {0.0f, 1.0f, (90.0f / 255.0f * 6.0f) - 2.0f, 1.0f}},          // hue 90/255: green towards cyan
        {85, {1.0f, 0.0f, 1.0f - (252.0f / 255.0f * 6.0f - 5.0f), 1.0f}},  // hue 252/255, the last
        {86, {0.95f, 0.0f, 0.0f, 1.0f}},                                   // reds darken towards black
        {104, {0.05f, 0.0f, 0.0f, 1.0f}},
        {105, {0.05f, 0.05f, 0.05f, 1.0f}},  // greys from dark to light
        {123, {0.95f, 0.95f, 0.95f, 1.0f}},
    };
    for (const auto& e : expected) {
        const engine::Color c = colorAt(e.entry);
        EXPECT_NEAR(c.r, e.color.r, 1e-4) << e.entry;
        EXPECT_NEAR(c.g, e.color.g, 1e-4) << e.entry;
        EXPECT_NEAR(c.b, e.color.b, 1e-4) << e.entry;
        EXPECT_EQ(c.a, 1.0f) << e.entry;
    }
    // Starts at 87 so that the first comparison is between two reds, 87 and 86; entry 85 is still
    // a hue. The grey loop likewise starts one past its first entry.
    for (std::size_t i = 87; i < 105; ++i) {
        EXPECT_LT(colorAt(i).r, colorAt(i - 1).r) << i;
    }
    for (std::size_t i = 106; i < 124; ++i) {
        EXPECT_GT(colorAt(i).r, colorAt(i - 1).r) << i;
    }
}

TEST_F(PaletteScene, ASwatchRecoloursTheSelectedGroupAndItsButtonAndTheDefaultRestoresThem) {
    Open(3);
    Palette().CreateColorNumber();
    player->ChangeColorIndex(1, true, false);
    ASSERT_EQ(player->currentColorObject.Get(), PlayerController::currentModel->GetChild(1));
    player->ShowColorScroll(true);
    engine::Node& entries = PickerEntries();
    entries.GetChild(1)->GetComponent<engine::Button>()->Click();  // pure red
    EXPECT_EQ(Group(1)->currentColor, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ButtonOf(1)->btnImg->color, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(player->imgCube->color, engine::Color(1.0f, 0.0f, 0.0f, 1.0f)) << "the remaining count's chip";
    EXPECT_NE(Group(0)->currentColor, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));

    entries.GetChild(0)->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Group(1)->currentColor, Group(1)->originalColor);
    EXPECT_EQ(ButtonOf(1)->btnImg->color, Group(1)->originalColor);
    EXPECT_EQ(player->imgCube->color, Group(1)->originalColor);

    // Another group's colour leaves the chip of the selected one alone.
    Group(2)->ChangeColor(false, engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(player->imgCube->color, Group(1)->originalColor);
}

namespace {

struct WindowSize {
    int width;
    int height;
};

// The palette at one window size, with the interface taking the pointer.
struct PaletteAtWindowSize : PaletteScene, ::testing::WithParamInterface<WindowSize> {
    std::unique_ptr<engine::UiSystem> ui;

    // The size is set before Open builds the scene, so the layout is made for this window.
    void SetUp() override { engine::Screen::SetSize(GetParam().width, GetParam().height); }
    void TearDown() override {
        // The interface refers to the runtime and goes before it. Input and screen size are
        // global, so the pointer and the window are put back for the next test.
        ui.reset();
        engine::Input::Current() = engine::InputFrame{};
        PaletteScene::TearDown();
        engine::Screen::SetSize(540, 960);
    }
    // One call is one frame: position and button are set, then the runtime steps.
    void Pointer(engine::Vec2 pixel, bool held) const {
        engine::Input::Current().mousePosition = pixel;
        engine::Input::Current().mouseHeld[0] = held;
        runtime->Step();
    }
};

}  // namespace

TEST_P(PaletteAtWindowSize, DraggedPastItsEndAndHeldThePaletteShowsItsLastButtonWholeWithItsPadding) {
    Open(24);
    ui = std::make_unique<engine::UiSystem>(*runtime);
    engine::ScrollList& list = PaletteList();
    ASSERT_GT(list.MaxScroll(), 0.0f) << "the buttons do not fit the window";
    const engine::UiRect view = list.node().GetComponent<engine::RectTransform>()->PixelRect();
    // From the first button, far further left than the palette goes, held still a moment.
    const engine::Vec2 start =
        ButtonOf(0)->GetNode()->GetComponent<engine::RectTransform>()->PixelRect().Center();
    // The pointer travels in steps of a tenth of the view: at i = 40 it is four view widths left
    // of the start, the spot where it is then held and released.
    for (int i = 0; i <= 40; ++i) {
        Pointer(start - engine::Vec2{view.Size().x * 0.1f * static_cast<float>(i), 0.0f}, true);
    }
    Pointer(start - engine::Vec2{view.Size().x * 4.0f, 0.0f}, true);  // a moment: one frame
    Pointer(start - engine::Vec2{view.Size().x * 4.0f, 0.0f}, false);
    // Gives the list time to come back from beyond its end before the exact comparison with
    // MaxScroll.
    runtime->Run(30);

    EXPECT_EQ(list.ScrollPosition(), list.MaxScroll());
    ASSERT_NE(ButtonOf(23), nullptr);
    const engine::UiRect last = ButtonOf(23)->GetNode()->GetComponent<engine::RectTransform>()->PixelRect();
    // The padding is in layout units and is scaled to pixels to compare with the rects.
    const float padding = list.padding * list.node().GetComponent<engine::RectTransform>()->PixelScale().x;
    EXPECT_NEAR(view.max.x - last.max.x, padding, 0.5f);
    EXPECT_GE(last.min.x, view.min.x);
}

INSTANTIATE_TEST_SUITE_P(Windows, PaletteAtWindowSize,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST_F(PaletteScene, ALightColoursSelectionRingHasAnOutlineADarkOnesHasNone) {
    Open(2);
    ColorButtonController& button = *ButtonOf(0);
    struct Case {
        const char* name;
        engine::Color color;
        bool outlined;
    };
    const Case cases[] = {{"cream", {1.0f, 0.96f, 0.82f, 1.0f}, true},
                          {"near white", {0.96f, 0.96f, 0.94f, 1.0f}, true},
                          {"pale blue", {0.70f, 0.85f, 1.0f, 1.0f}, true},
                          {"red", {0.85f, 0.10f, 0.10f, 1.0f}, false},
                          {"navy", {0.05f, 0.10f, 0.35f, 1.0f}, false}};
    const engine::Node& outline = *button.highlightOutline->GetNode();
    for (const Case& c : cases) {
        // Colour first, then ring: each case starts with the ring off, as the one before ended, so
        // the outline seen belongs to this colour.
        button.SetColor(c.color);
        button.HighLight();
        EXPECT_EQ(outline.ActiveSelf(), c.outlined) << c.name;
        button.UnHighlight();
        EXPECT_FALSE(outline.ActiveSelf()) << c.name << ": the outline goes with the ring";
    }
    // Recoloured while selected, the outline follows the new colour.
    button.SetColor(engine::Color(0.05f, 0.10f, 0.35f, 1.0f));
    button.HighLight();
    // No new HighLight call here: SetColor alone has to bring up the outline while the ring is
    // shown.
    button.SetColor(engine::Color(0.96f, 0.96f, 0.94f, 1.0f));
    EXPECT_TRUE(outline.ActiveSelf());
}

namespace {

// The painting screen drawn in a 540 x 960 window over a magenta scene.
struct PaletteDrawn : WithRenderer<PaletteScene, 540, 960> {
    std::unique_ptr<engine::UiSystem> ui;

    void TearDown() override {
        ui.reset();
        PaletteScene::TearDown();
    }
    std::shared_ptr<engine::Texture> Draw() {
        engine::Screen::SetSize(540, 960);
        ui = std::make_unique<engine::UiSystem>(*runtime);
        // Magenta differs from the white bar by 255 in green, so a sampled spot where the scene
        // shows through is caught.
        engine::Camera::Main()->backgroundColor = engine::Color(1.0f, 0.0f, 1.0f, 1.0f);
        // Attached for one frame and removed again below, so later steps do not draw.
        const int hook = renderer->AttachTo(*runtime, false);
        runtime->Step();
        auto screen = std::make_shared<engine::Texture>(540, 960, engine::TextureFormat::RGB8);
        EXPECT_TRUE(renderer->ReadScreenPixels(*screen));
        runtime->RemoveHook(hook);
        return screen;
    }
    // The centre of `node`'s rect, in pixels.
    static engine::Vec2 CentreOf(const engine::Node& node) {
        return node.GetComponent<engine::RectTransform>()->PixelRect().Center();
    }
};

// The largest channel difference between two colours, in 0..255 steps.
int Contrast(engine::Color a, engine::Color b) {
    // Near white (0.96, 0.96, 0.94) against white gives about 15, set by the blue channel.
    return std::max({std::abs(a.R8() - b.R8()), std::abs(a.G8() - b.G8()), std::abs(a.B8() - b.B8())});
}

// The strongest contrast with `background` on the pixels `from` to `to` pixels from `centre`
// along `direction`.
int EdgeContrast(const engine::Texture& screen, engine::Vec2 centre, engine::Vec2 direction, float from,
                 float to, engine::Color background) {
    int best = 0;
    // Half-pixel steps do not skip a pixel along a straight line; from 36 to 41 they make 11
    // samples. The strongest one counts, as the edge may lie anywhere in the range.
    for (float r = from; r <= to; r += 0.5f) {
        const engine::Vec2 p = centre + direction * r;
        best = std::max(best,
                        Contrast(screen.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), background));
    }
    return best;
}

}  // namespace

TEST_F(PaletteDrawn, TheBarHidesTheSceneDownToTheEdgeAndANearWhiteColourKeepsVisibleEdges) {
    Open(2);
    const engine::Color nearWhite(0.96f, 0.96f, 0.94f, 1.0f);
    // The colour is set before the group is selected, so both the ring and the chip take near
    // white, about 15 levels from the white bar and too little to be seen without an extra edge.
    Group(0)->ChangeColor(false, nearWhite);
    player->ChangeColorIndex(0, true, false);
    const auto screen = Draw();
    constexpr int kVisible = 40;  // levels of contrast an edge needs to be seen

    // Below the buttons, at the bottom edge, and in the bar beside the first button: the bar.
    const engine::Color bar = screen->GetPixel(270, 2);
    EXPECT_EQ(Contrast(bar, engine::Color::White()), 0) << "the bar at the bottom edge";
    EXPECT_EQ(Contrast(screen->GetPixel(5, 60), engine::Color::White()), 0) << "the bar beside the buttons";

    // The selected button's ring: an edge just outside it, against the bar.
    const engine::Vec2 button = CentreOf(*ButtonOf(0)->highlightImg->GetNode());
    EXPECT_GE(EdgeContrast(*screen, button, {0, 1}, 36.0f, 41.0f, bar), kVisible) << "the ring's edge";
    // The remaining count's chip: its rim, against the panel around it.
    const engine::Vec2 chip = CentreOf(*player->imgCube->GetNode());
    // 30 pixels from the centre is outside the 19 to 23 pixels searched for the rim, so this is
    // the panel's colour and not the chip's.
    const engine::Color panel = screen->GetPixel(static_cast<int>(chip.x + 30.0f), static_cast<int>(chip.y));
    EXPECT_GE(EdgeContrast(*screen, chip, {1, 0}, 19.0f, 23.0f, panel), kVisible) << "the chip's rim";
}
