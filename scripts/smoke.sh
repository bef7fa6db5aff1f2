#!/usr/bin/env bash
# End-to-end check of a built game: in a fresh data folder, headless autoplay opens the first
# bundled model through its catalogue cell, plays it to the end and returns to the catalogue;
# then this script checks, apart from the game, that the model's save file exists and lists
# every cube of the model exactly once, that its thumbnail is a 400 x 400 RGB PNG, and that the
# autoplay used both boosters and preferences.json keeps the counts left.
# Usage: scripts/smoke.sh BUILD_DIR   (for example build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/smoke.sh BUILD_DIR}
game="$build/src/app/cubepaint/cubepaint"
tool="$build/src/app/cubepaint-model/cubepaint-model"
model="$build/assets/models/starter/heart.model"
for f in "$game" "$tool" "$model"; do
  [ -e "$f" ] || { echo "smoke: $f is missing (build first)" >&2; exit 1; }
done

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/autoplay.log"
start=$(date +%s.%N)
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$game" --headless --autoplay --model 1:1 --data-dir "$data" --frames 20000 >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "smoke: autoplay did not finish the model" >&2
  exit 1
fi
end=$(date +%s.%N)
sed -n '/^autoplay:/,$p' "$log"

save="$data/Resources/Data/savedata1PACK1.json"
[ -f "$save" ] || { echo "smoke: no save file at $save" >&2; exit 1; }
cubes=$("$tool" info "$model" --json | python3 -c 'import json, sys; print(sum(len(g["cubes"]) for g in json.load(sys.stdin)["groups"]))')
python3 - "$save" "$cubes" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
cubes = int(sys.argv[2])
pairs = [(p["parentSiblingIndex"], p["currentSiblingIndex"]) for p in record.get("listColoredObjectIndex") or []]
if len(pairs) != len(set(pairs)):
    sys.exit(f"smoke: the record lists a cube twice ({len(pairs)} entries, {len(set(pairs))} cubes)")
if len(pairs) != cubes:
    sys.exit(f"smoke: the record lists {len(pairs)} of the model's {cubes} cubes")
print(f"smoke: the save file lists all {cubes} cubes once")
PY
thumbnail="$data/Resources/screenshots/pack0model0.png"
[ -f "$thumbnail" ] || { echo "smoke: no thumbnail at $thumbnail" >&2; exit 1; }
python3 - "$thumbnail" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
    sys.exit(f"smoke: {sys.argv[1]} is not a PNG file")
width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
if (width, height, depth, colour) != (400, 400, 8, 2):
    sys.exit(f"smoke: the thumbnail is {width} x {height}, depth {depth}, colour type {colour}; "
             "expected 400 x 400 RGB")
print("smoke: the thumbnail is a 400 x 400 RGB PNG")
PY
python3 - "$log" "$data/preferences.json" "$build/assets/config/game.json" <<'PY'
import json, re, sys
log = open(sys.argv[1]).read()
preferences = json.load(open(sys.argv[2]))
initial = json.load(open(sys.argv[3]))["gameManager"]
for booster, key, start in (("bombs", "QORDA_BOMBS", "initialBombs"),
                            ("magnifiers", "QORDA_MAGNIFIERS", "initialMagnifiers")):
    found = re.search(rf"^  {booster} used: (\d+)$", log, re.M)
    if not found or int(found.group(1)) < 1:
        sys.exit(f"smoke: autoplay used no {booster}")
    left = initial[start] - int(found.group(1))
    if preferences.get(key) != left:
        sys.exit(f"smoke: preferences.json holds {key} = {preferences.get(key)}; expected {left}")
print("smoke: both boosters were used and preferences.json keeps what is left of them")
PY
python3 -c "import sys; print(f'smoke: autoplay took {float(sys.argv[2]) - float(sys.argv[1]):.1f} s of real time')" \
  "$start" "$end"
