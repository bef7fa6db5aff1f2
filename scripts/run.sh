#!/usr/bin/env bash
# Sets up, builds (release) and runs the game on its bundled models.
#   with a display:    the game opens in a window on its catalogue; click a model card to
#                      open it and paint it with the mouse (docs/controls.md)
#   without a display: the game opens the first model through its catalogue card, plays it
#                      to the end by itself, headless, returns to the catalogue and writes
#                      screenshots of the way (catalogue, far view, the colour picker, zoomed
#                      in with numbers, half painted, the rebuild, the completion panel, the
#                      catalogue with the new thumbnail) to the folder it prints
# Arguments go to the game (for example --autoplay to watch it play itself in the window,
# with --model 2:1 for the first model of the second pack).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
game=build/release/src/app/cubepaint/cubepaint

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the game opens in a window on its catalogue: click a model card; hold the left button on a"
  echo "     cube of the selected number, then drag to paint; right-drag orbits, the wheel zooms,"
  echo "     middle-drag pans, Escape goes back (docs/controls.md)"
  exec "$game" "$@"
fi

shots=build/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -rf "$shots"
echo "run: no display; the game opens its first model from the catalogue, plays it headless and takes screenshots"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --autoplay --model 1:1 \
  --autoplay-shots "$shots" --data-dir "$data" --frames 20000 "$@" | sed -n '/^autoplay:/,$p'
echo "run: screenshots of the game are in $shots/:"
ls "$shots"
