#!/usr/bin/env bash
# Sets up, builds (release) and runs the game on its bundled models.
#   with a display:    the game opens in a window on the current model (the first one on a
#                      first run); paint it with the mouse (docs/controls.md)
#   without a display: the game plays the first model to the end by itself, headless, and
#                      writes screenshots of the way (far view, zoomed in with numbers, half
#                      painted, the rebuild) to the folder it prints
# Arguments go to the game (for example --autoplay to watch it play itself in the window,
# or --model 2:1 for the first model of the second pack).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
game=build/release/src/app/cubepaint/cubepaint

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the game opens in a window: hold the left button on a cube of the selected number, then drag"
  echo "     to paint; right-drag orbits, the wheel zooms, middle-drag pans (docs/controls.md)"
  exec "$game" "$@"
fi

shots=build/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -rf "$shots"
echo "run: no display; the game plays its first model headless and takes screenshots"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --autoplay --model 1:1 \
  --autoplay-shots "$shots" --data-dir "$data" --frames 20000 "$@" | sed -n '/^autoplay:/,$p'
echo "run: screenshots of the game are in $shots/:"
ls "$shots"
