#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build, the ASan+UBSan build, the format check,
# the benchmarks' build with the end-to-end check, the browser build in headless Chromium, and
# a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/setup.sh

echo "== format check"
bash scripts/check-format.sh

for preset in debug asan; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== tests ($preset)"
  ctest --preset "$preset" -j "$jobs"
done

# The optimised build: it catches what only the optimiser warns about, builds the benchmarks
# and runs the end-to-end check. Its tests are the debug ones, so they are not built again.
echo "== benchmarks build (release)"
cmake --preset release -DCUBEPAINT_TESTS=OFF >/dev/null
cmake --build --preset release -j "$jobs"
if [ -x scripts/smoke.sh ]; then
  echo "== end-to-end smoke run"
  bash scripts/smoke.sh build/release
fi

# The browser build (its libraries come from a cache outside the clone once built) played
# in headless Chromium: catalogue, autoplay through the page's input, saves across a reload.
echo "== browser build and test"
CUBEPAINT_WEB_JOBS=$jobs bash scripts/web.sh --no-serve
node tests/web/browser-test.mjs --dir build/web/src/app/cubepaint

# Each reader of outside files under libFuzzer for a short while, so a regression shows here;
# longer runs: scripts/fuzz.sh TARGET SECONDS.
echo "== fuzz targets (30 s each)"
bash scripts/fuzz.sh all 30
