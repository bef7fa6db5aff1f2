/*
 * Turns a game state into its enumerator's name as a string literal, so the result needs no
 * freeing; a value outside the enumeration gives "?".
 */
#include "game/GameState.h"

namespace Kelvane {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::Prepare:
            return "Prepare";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::PreGameOver:
            return "PreGameOver";
        case GameState::GameOver:
            return "GameOver";
    }
    return "?";
}

}  // namespace Kelvane
