/*
 * Counts the running score in memory, while the best score lives only in the preferences and is
 * read from there at each query.
 */
#include "game/ScoreManager.h"

#include "engine/core/Node.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"

namespace Kelvane {

void ScoreManager::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetNode());
}

void ScoreManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

int ScoreManager::BestScore() const {
    return engine::Preferences::GetInt(BEST_SCORE_KEY, 0);
}

void ScoreManager::Reset() {
    score_ = 0;
    hasNewBestScore_ = false;
}

void ScoreManager::AddScore(int amount) {
    if (amount < 0) {
        return;
    }
    score_ += amount;
    // Raised before the best score is updated, so a listener that asks for BestScore() or
    // HasNewBestScore() still gets the old answer.
    ScoreUpdated.RaiseIfAny(score_);
    if (score_ > BestScore()) {
        engine::Preferences::SetInt(BEST_SCORE_KEY, score_);
        engine::Preferences::Save();
        hasNewBestScore_ = true;
    }
}

}  // namespace Kelvane
