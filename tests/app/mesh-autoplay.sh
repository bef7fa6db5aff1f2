#!/usr/bin/env bash
# Models converted from smooth meshes (not made of voxels) can be finished: the model generator
# writes a sphere, a box turned off the grid and a mug with a thin handle; the converter turns
# each into a model; a copy of the game's assets with a first pack of these three (and a locked
# copy of the sphere, for the autoplay's unlock step) is played to the end by headless autoplay,
# one model after the other.
# Usage: mesh-autoplay.sh GAME MODEL_TOOL MODELGEN ASSETS_DIR WORK_DIR
set -euo pipefail
game=$1 tool=$2 modelgen=$3 assets=$4 work=$5
rm -rf "$work"
mkdir -p "$work/src"
cp -r "$assets" "$work/assets"
mkdir -p "$work/assets/models/meshes"
names=(sphere box mug)
for name in "${names[@]}"; do
  "$modelgen" mesh "$name" -o "$work/src/$name.obj"
  # Coarse cubes keep the play short; the mug's handle is then less than a cube thick.
  "$tool" convert "$work/src/$name.obj" -o "$work/assets/models/meshes/$name.model" --name "$name" \
    --voxel-size 0.2
  "$tool" check "$work/assets/models/meshes/$name.model"
done
cp "$work/assets/models/meshes/sphere.model" "$work/assets/models/meshes/locked.model"
python3 - "$work/assets/config/game.json" "${names[@]}" <<'PY'
import json, sys
path, names = sys.argv[1], sys.argv[2:]
config = json.load(open(path))
models = [{"modelName": n, "isFree": True, "screenShot": ""} for n in names]
models.append({"modelName": "locked", "isFree": False, "screenShot": ""})
config["characterManager"]["characterPacks"].insert(
    0, {"packName": "MESHES", "resourcesPath": "models/meshes/", "charactersInPack": models})
json.dump(config, open(path, "w"), indent=2)
PY
for i in "${!names[@]}"; do
  log="$work/${names[$i]}.log"
  if ! CUBEPAINT_ASSETS_DIR="$work/assets" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      CUBEPAINT_PICTURES_DIR="$work/pictures" \
      "$game" --headless --autoplay --model "1:$((i + 1))" --data-dir "$work/data-${names[$i]}" \
      --frames 40000 --share-endpoint http://127.0.0.1:9/v1/gifs >"$log" 2>&1; then
    grep -E "autoplay:|not in any view|Error" "$log" | tail -n 20 >&2
    echo "mesh-autoplay: ${names[$i]} was not finished" >&2
    exit 1
  fi
  grep -E "^autoplay:" "$log"
done
echo "mesh-autoplay: all ${#names[@]} mesh models finished"
