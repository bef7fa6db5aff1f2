#!/usr/bin/env bash
# Kill loop: headless autoplay paints the first bundled model and is killed (SIGKILL) at a
# random moment, COUNT times, each run going on from what the last one left. After each kill
# this checks, apart from the game:
#   - the save file is valid JSON (UTF-8, no null or non-finite number) and lists no cube twice;
#   - it holds every cube of the model that the autoplay's paint log (--autoplay-paint-log)
#     shows painted more than 1 s before the kill;
#   - the temporary files an interrupted write left (the kill came during a write) are gone
#     once the next run has started.
# A run that finishes the model before its kill, or a finished model, starts over from an
# empty data folder. Prints the figures: kills, kills during a write, cubes checked, losses.
# Usage: scripts/killloop.sh BUILD_DIR [COUNT]   (COUNT defaults to 30)
#   KILLLOOP_SEED   seed of the kill moments (default: random; printed, so a run can be repeated)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/killloop.sh BUILD_DIR [COUNT]}
count=${2:-30}
name=killloop
source scripts/built-game.sh
seed=${KILLLOOP_SEED:-$RANDOM}

work=$(mktemp -d)
pid=
# On a failure the folder stays, for a look at what the run left.
trap 'status=$?; [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
      if [ $status -eq 0 ]; then rm -rf "$work"; else echo "killloop: what the run left is in $work" >&2; fi' EXIT
data="$work/data"
state="$work/state.json"
echo '{"kills": 0, "during_write": 0, "checked": 0, "lost": 0, "restarts": 0, "finished": 0}' >"$state"

# The kill moments, seconds after the start: the autoplay paints from about 0.7 s to 6 s.
mapfile -t delays < <(python3 -c "
import random, sys
r = random.Random(int(sys.argv[1]))
for _ in range(int(sys.argv[2])):
    print(f'{r.uniform(0.5, 7.0):.3f}')
" "$seed" "$count")

for ((i = 0; i < count; i++)); do
  rm -f "$work/paint.log"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CUBEPAINT_PICTURES_DIR="$work/pictures" \
    "$game" --headless --autoplay --model 1:1 --data-dir "$data" --frames 20000 \
    --autoplay-paint-log "$work/paint.log" --share-endpoint http://127.0.0.1:9/v1/gifs \
    >"$work/run.log" 2>&1 &
  pid=$!
  sleep "${delays[$i]}"
  killed=0
  if kill -0 "$pid" 2>/dev/null; then
    at=$(date +%s.%N)
    kill -KILL "$pid" 2>/dev/null && killed=1
  fi
  wait "$pid" 2>/dev/null || true
  pid=
  [ "$killed" = 1 ] || at=$(date +%s.%N)
  python3 - "$state" "$data" "$work/paint.log" "$at" "$killed" "$cubes" <<'PY'
import json, math, os, re, shutil, sys

state_path, data, log_path = sys.argv[1:4]
at, killed, cubes = float(sys.argv[4]), sys.argv[5] == "1", int(sys.argv[6])
state = json.load(open(state_path))
temp = re.compile(r".+\.tmp[A-Za-z0-9]{6}$")
folders = [data, os.path.join(data, "Resources", "Data"), os.path.join(data, "Resources", "screenshots")]

def leftovers():
    found = set()
    for folder in folders:
        if os.path.isdir(folder):
            found |= {os.path.join(folder, n) for n in os.listdir(folder) if temp.match(n)}
    return found

def fail(message):
    print(f"killloop: kill {state['kills']}: {message}", file=sys.stderr)
    sys.exit(1)

# Whatever the previous kill left must be gone: this run started, and removed it.
stale = set(state.get("left", [])) & leftovers()
if stale:
    fail(f"temporary files of an earlier kill are still there: {sorted(stale)}")

painted = []
if os.path.exists(log_path):
    for line in open(log_path):
        parts = line.split()
        if len(parts) == 5 and parts[1:3] == ["1", "1"]:
            painted.append((float(parts[0]), int(parts[3]), int(parts[4])))
required = {(g, c) for t, g, c in painted if t < at - 1.0}

save = os.path.join(data, "Resources", "Data", "savedata1PACK1.json")
pairs = []
if os.path.exists(save):
    def no_constant(name):
        raise ValueError(f"{name} in the save file")
    raw = open(save, "rb").read()
    try:
        record = json.loads(raw.decode("utf-8"), parse_constant=no_constant)
    except ValueError as e:
        fail(f"the save file does not read: {e}")
    for entry in record.get("listColorObject") or []:
        for v in (entry.get("paintedColor") or {}).values():
            if v is None or not math.isfinite(v):
                fail(f"the save file holds the colour component {v}")
    pairs = [(p["parentSiblingIndex"], p["currentSiblingIndex"]) for p in record.get("listColoredObjectIndex") or []]
    if len(pairs) != len(set(pairs)):
        fail(f"the save file lists a cube twice ({len(pairs)} pairs, {len(set(pairs))} cubes)")
missing = required - set(pairs)

if killed:
    state["kills"] += 1
    left = leftovers()
    state["during_write"] += 1 if left else 0
    state["left"] = sorted(left)
    state["checked"] += len(required)
    state["lost"] += len(missing)
    if missing:
        fail(f"{len(missing)} of the {len(required)} cubes painted more than 1 s before the kill are not "
             f"in the save file, e.g. {sorted(missing)[:5]}")
else:
    state["finished"] += 1
    state["left"] = []
# A finished run, or a finished model (the next run would only replay it): start anew.
if not killed or len(set(pairs)) >= cubes:
    shutil.rmtree(data, ignore_errors=True)
    state["restarts"] += 1
    state["left"] = []
json.dump(state, open(state_path, "w"))
PY
done
python3 - "$state" "$seed" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
print(f"killloop: {s['kills']} kills (seed {sys.argv[2]}), {s['during_write']} of them left a write unfinished; "
      f"{s['checked']} cubes painted more than 1 s before a kill checked, {s['lost']} lost; "
      f"{s['finished']} runs finished before their kill; {s['restarts']} fresh starts")
PY
