/*
 * Builds the game scene, steps the runtime by hand and checks the manager's states, events, game
 * count, music and restart. The fixture subscribes to both events before a test body builds its
 * scene, so the recorded lists cover the manager's whole life. A step lasts 0.1 s, which sets the
 * frame count in the restart test. Manager and sound service are reached through static Instance
 * pointers, and tests check where these lead once a manager or scene has been replaced.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "game/GameScene.h"
#include "sound/SoundManager.h"

using namespace Kelvane;

namespace {

using StateChange = std::pair<GameState, GameState>;

struct GameManagerRun : FreshRun {
    engine::Runtime rt{0.1};
    GameScene game;
    std::vector<StateChange> changes;
    std::vector<int> counts;
    int changeToken = 0;
    int countToken = 0;

    void SetUp() override {
        // The base is set up first and torn down last, so the subscriptions begin and end within
        // its span.
        FreshRun::SetUp();
        // The events are static and outlive the fixture, while the handlers capture this. Without
        // the matching Unsubscribe in TearDown, a later event would write into a destroyed object.
        changeToken = GameManager::GameStateChanged.Subscribe(
            [this](GameState now, GameState old) { changes.emplace_back(now, old); });
        countToken = GameManager::AddGameCount.Subscribe([this](int n) { counts.push_back(n); });
    }
    void TearDown() override {
        GameManager::GameStateChanged.Unsubscribe(changeToken);
        GameManager::AddGameCount.Unsubscribe(countToken);
        FreshRun::TearDown();
    }

    // The sound service with a gameOver effect and, when asked, background music.
    SoundManager* AddSounds(engine::Scene& scene, bool withMusic) {
        engine::Node* node = scene.CreateNode("SoundManager");
        auto* sounds = node->AddComponent<SoundManager>();
        sounds->bgmSource = node->CreateChild("bgm")->AddComponent<engine::AudioSource>();
        sounds->sfxSource = node->CreateChild("sfx")->AddComponent<engine::AudioSource>();
        const auto clip = engine::AudioClip::FromSamples("tone", std::vector<std::int16_t>(44100 * 2, 100));
        sounds->gameOver.clip = clip;
        // Leaving the background clip unset is what "no music configured" means to these tests;
        // the game-over effect is there either way.
        if (withMusic) {
            sounds->background.clip = clip;
        }
        return sounds;
    }
};

}  // namespace

TEST_F(GameManagerRun, StateEventsPassNewThenOldAndOnlyOnARealChange) {
    game.Build(rt.ActiveScene());
    rt.Step();
    EXPECT_EQ(game.manager->GetGameState(), GameState::Prepare);
    EXPECT_TRUE(changes.empty()) << "entering Prepare from Prepare is no change";

    // The next three calls all aim at Playing, yet only the first changes the state, so a single
    // event is expected before the one for the game over.
    game.manager->StartGame();
    game.manager->PlayGame();
    game.manager->SetGameState(GameState::Playing);
    game.manager->GameOver();
    EXPECT_EQ(changes, (std::vector<StateChange>{{GameState::Playing, GameState::Prepare},
                                                 {GameState::GameOver, GameState::Playing}}));
}

TEST_F(GameManagerRun, GameCountGrowsPerModelWithAnEventAndPerGameOverWithout) {
    game.Build(rt.ActiveScene());
    game.manager->IncreaseGameCount();
    game.manager->IncreaseGameCount();
    // The game over raises the count from 2 to 3 without an event, so the recorded list ends at 2.
    game.manager->GameOver();
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(GameManager::GameCount(), 3);
}

TEST_F(GameManagerRun, PlayerDiedEndsTheGameWhileTheManagerIsEnabled) {
    game.Build(rt.ActiveScene());
    game.player->Die();
    EXPECT_EQ(game.manager->GetGameState(), GameState::GameOver);
    // Leaves GameOver again, so that a second reaction to the player's death would be visible.
    game.manager->SetGameState(GameState::Playing);
    game.manager->GetNode()->SetActive(false);
    game.player->Die();
    EXPECT_EQ(game.manager->GetGameState(), GameState::Playing);
}

TEST_F(GameManagerRun, MusicFollowsStartAndGameOverOnlyWhenConfigured) {
    for (const bool withMusic : {false, true}) {
        SCOPED_TRACE(withMusic ? "with music" : "without music");
        // Each round gets its own runtime and scene, so the one with music does not start from
        // what the silent one left behind.
        engine::Runtime run{0.1};
        GameScene scene;
        scene.Build(run.ActiveScene());
        SoundManager* sounds = AddSounds(run.ActiveScene(), withMusic);
        run.Step();
        scene.manager->StartGame();
        EXPECT_EQ(sounds->musicState, withMusic ? PlayingState::Playing : PlayingState::Stopped);
        EXPECT_EQ(sounds->bgmSource->IsPlaying(), withMusic);
        scene.manager->GameOver();
        EXPECT_EQ(sounds->musicState, PlayingState::Stopped);
        EXPECT_FALSE(sounds->bgmSource->IsPlaying());
        // The effect is expected to play once in both rounds, whether or not music is configured.
        EXPECT_EQ(sounds->gameOver.simultaneousPlayCount, 1);
    }
}

TEST_F(GameManagerRun, RestartReloadsTheSceneStraightIntoPlayingWithMusic) {
    // The registered builder runs for the load below and again for the reload that the restart
    // triggers.
    rt.RegisterScene("game", [this](engine::Scene& scene) { game.Build(scene); });
    rt.LoadSceneNow("game");
    SoundManager* sounds = AddSounds(rt.ActiveScene(), true);
    rt.Step();
    // The handle turns false once its manager is destroyed, which lets the test see the moment of
    // the reload; a raw pointer would just dangle.
    const engine::Handle<GameManager> first(game.manager);
    game.manager->RestartGame(0.2f);
    EXPECT_TRUE(GameManager::isRestart);

    // A delay of 0.2 s takes two steps of 0.1 s: the old manager is still there after the first
    // and gone after the second.
    rt.Step();
    EXPECT_TRUE(first) << "still waiting";
    rt.Step();  // 0.2 s later: the reload happens at the end of this frame
    EXPECT_FALSE(first);
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_EQ(GameManager::Instance->GetGameState(), GameState::Prepare)
        << "before the new manager's first frame";
    // The static flag carries the restart across the reload, since the manager that set it is
    // gone. The new manager's first frame goes on to Playing and clears the flag.
    rt.Step();
    EXPECT_EQ(GameManager::Instance->GetGameState(), GameState::Playing);
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_EQ(SoundManager::Instance, sounds) << "the sound service survives the reload";
    EXPECT_EQ(sounds->musicState, PlayingState::Playing);
    EXPECT_EQ(changes.back(), StateChange(GameState::Playing, GameState::Prepare));
}

TEST_F(GameManagerRun, RebuildSpeedBecomesSecondsPerCube) {
    game.Build(rt.ActiveScene(), 500);
    // 500 cubes per second turn into 1 / 500 = 0.002 seconds per cube.
    EXPECT_FLOAT_EQ(game.manager->speedRebuildModel, 0.002f);
}

TEST_F(GameManagerRun, ANewerManagerReplacesTheOlderOne) {
    game.Build(rt.ActiveScene());
    const engine::Handle<engine::Node> olderNode(game.manager->GetNode());
    // No step follows before the checks, so the replacement has to happen while the component is
    // being added.
    auto* newer = rt.ActiveScene().CreateNode("GameManager2")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance, newer);
    EXPECT_FALSE(olderNode) << "destroyed at once";
    rt.Step();
    EXPECT_EQ(GameManager::Instance, newer);
}

TEST_F(GameManagerRun, HideAndShowPlayerToggleThePaintingControllerNode) {
    game.Build(rt.ActiveScene());
    game.manager->HidePlayer();
    EXPECT_FALSE(game.player->GetNode()->ActiveSelf());
    game.manager->ShowPlayer();
    EXPECT_TRUE(game.player->GetNode()->ActiveSelf());
    // With the reference emptied, HidePlayer has nothing to switch off, so the node stays active
    // as ShowPlayer left it.
    game.manager->playerController.Reset();
    game.manager->HidePlayer();
    EXPECT_TRUE(game.player->GetNode()->ActiveSelf());
}
