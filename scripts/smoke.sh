#!/usr/bin/env bash
# End-to-end check of a built game: in a fresh data folder, headless autoplay opens the first
# bundled model through its catalogue cell, plays it to the end and returns to the catalogue;
# then this script checks, apart from the game, that the model's save file exists and lists
# every cube of the model exactly once, that its thumbnail is a 400 x 400 RGB PNG, that the
# autoplay used both boosters and preferences.json keeps the counts left, the finished
# tutorial and the model unlocked through the house advert. Its share
# step uploads the exported GIF to a stand-in upload service on the loopback address
# (scripts/share-server.py); the file it received must be the exported GIF, a whole animation.
# Then the kill loop (scripts/killloop.sh) kills autoplay runs at random moments and checks that
# the save file keeps what was painted: CUBEPAINT_KILLS kills, 30 by default.
# Usage: scripts/smoke.sh BUILD_DIR   (for example build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/smoke.sh BUILD_DIR}
name=smoke
source scripts/built-game.sh

data=$(mktemp -d)
uploads="$data/uploads"
mkdir -p "$uploads"
python3 scripts/share-server.py "$uploads" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 50); do [ -s "$uploads/port" ] && break; sleep 0.1; done
[ -s "$uploads/port" ] || { echo "smoke: the upload service did not start" >&2; exit 1; }
endpoint="http://127.0.0.1:$(cat "$uploads/port")/v1/gifs"
log="$data/autoplay.log"
start=$(date +%s.%N)
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CUBEPAINT_PICTURES_DIR="$data/pictures" \
    "$game" --headless --autoplay --model 1:1 --data-dir "$data" --frames 20000 \
    --share-endpoint "$endpoint" >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "smoke: autoplay did not finish the model" >&2
  exit 1
fi
end=$(date +%s.%N)
sed -n '/^autoplay:/,$p' "$log"

save="$data/Resources/Data/savedata1PACK1.json"
[ -f "$save" ] || { echo "smoke: no save file at $save" >&2; exit 1; }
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
gif="$data/animated_screenshot.gif"
grep -q "^  link: https://giphy.com/gifs/cubepaint1$" "$log" || { echo "smoke: no link was shared" >&2; exit 1; }
python3 - "$gif" "$uploads/upload-1.gif" "$uploads/upload-1.json" <<'PY'
import json, struct, sys
gif, received, record = sys.argv[1:4]
data = open(gif, "rb").read()
if open(received, "rb").read() != data:
    sys.exit("smoke: the upload service received another file than the exported GIF")
fields = json.load(open(record))
if fields["fields"] != ["file", "tags"] or fields["tags"] != "cubepaint,mobile,game":
    sys.exit(f"smoke: the upload form was {fields}")
# Walks the GIF's blocks, counting frames; a truncated or malformed file fails.
if data[:6] != b"GIF89a":
    sys.exit("smoke: the exported file is not a GIF89a")
width, height, flags = struct.unpack("<HHB", data[6:11])
at = 13 + ((3 << ((flags & 7) + 1)) if flags & 0x80 else 0)
frames = 0
def skip_blocks(at):
    while data[at]:
        at += data[at] + 1
    return at + 1
while data[at] != 0x3B:
    if data[at] == 0x21:
        at = skip_blocks(at + 2)
    elif data[at] == 0x2C:
        frames += 1
        local = data[at + 9]
        at += 10 + ((3 << ((local & 7) + 1)) if local & 0x80 else 0)
        at = skip_blocks(at + 1)
    else:
        sys.exit(f"smoke: the GIF is malformed at byte {at}")
if frames != 45 or (width, height) != (320, 569):
    sys.exit(f"smoke: the GIF holds {frames} frames of {width} x {height}; expected 45 of 320 x 569")
print(f"smoke: the uploaded GIF is the exported one: {frames} frames of {width} x {height}, {len(data)} bytes")
PY
python3 - "$data/preferences.json" "$build/assets/config/game.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
config = json.load(open(sys.argv[2]))
steps = len(config["tutorial"]["tutorialOrderList"])
locked = [m["modelName"] for p in config["characterManager"]["characterPacks"]
          for m in p["charactersInPack"] if not m.get("isFree", False)]
wanted = {"TUTORIAL_STEP_SAVE_KEY": steps, "FirstLoadGameKey": 1, locked[0]: 1}
wrong = {k: prefs.get(k) for k, v in wanted.items() if prefs.get(k) != v}
if wrong:
    sys.exit(f"smoke: the preferences hold {wrong}, expected {wanted}")
print(f"smoke: the preferences hold the finished tutorial ({steps} steps) and {locked[0]} unlocked")
PY
python3 -c "import sys; print(f'smoke: autoplay took {float(sys.argv[2]) - float(sys.argv[1]):.1f} s of real time')" \
  "$start" "$end"
# Progress survives kills: a few dozen here (CUBEPAINT_KILLS for more).
bash scripts/killloop.sh "$build" "${CUBEPAINT_KILLS:-30}"
