# Sourced by the end-to-end scripts: the built game, the model tool and the first bundled
# model of BUILD_DIR ($build), and the model's cube count; stops when any is missing.
# Sets: game, tool, model, cubes. $name names the script in the message.
game="$build/src/app/cubepaint/cubepaint"
tool="$build/src/app/cubepaint-model/cubepaint-model"
model="$build/assets/models/starter/heart.model"
for f in "$game" "$tool" "$model"; do
  [ -e "$f" ] || { echo "$name: $f is missing (build first)" >&2; exit 1; }
done
cubes=$("$tool" info "$model" --json | python3 -c 'import json, sys; print(sum(len(g["cubes"]) for g in json.load(sys.stdin)["groups"]))')
