#!/usr/bin/env bash
# Sets up, builds (release) and runs the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
exec build/release/src/app/cubepaint/cubepaint "$@"
