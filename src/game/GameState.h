#pragma once

namespace Kelvane {

// The global game state. Paused and PreGameOver exist for subscribers; nothing enters them.
enum class GameState { Prepare = 0, Playing = 1, Paused = 2, PreGameOver = 3, GameOver = 4 };

const char* ToString(GameState state);

}  // namespace Kelvane
