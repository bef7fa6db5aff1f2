#pragma once
// The score of the current game and the best score ever reached ("QORDA_BEST_SCORE" in the
// preferences store, saved as soon as it is beaten). This game awards no score of its own;
// the screen flow shows the best score and animates the score label on ScoreUpdated.
//
// One global instance kept across scene loads; a later one destroys its own node at once.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kelvane {

class ScoreManager final : public engine::ComponentT<ScoreManager> {
public:
    static constexpr const char* BEST_SCORE_KEY = "QORDA_BEST_SCORE";

    static inline ScoreManager* Instance = nullptr;
    // The new score, raised by every AddScore.
    static inline engine::Event<int> ScoreUpdated;

    int Score() const { return score_; }
    int BestScore() const;
    // Whether the current game beat the best score stored when it started.
    bool HasNewBestScore() const { return hasNewBestScore_; }

    // A new game: score 0, no event.
    void Reset();
    // Adds `amount` (0 or more; negative amounts are ignored), raises ScoreUpdated and keeps
    // the best score.
    void AddScore(int amount);

    void Awake() override;
    void OnDestroy() override;

private:
    int score_ = 0;
    bool hasNewBestScore_ = false;
};

}  // namespace Kelvane
