#!/usr/bin/env bash
# Installs every Debian package that the build, the game and the tests need.
# Idempotent: packages already present are left alone. As root it runs apt-get;
# otherwise it prints the command to run.
set -euo pipefail

packages=(
  # toolchain and test tools
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  nlohmann-json3-dev libglm-dev libpng-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libepoxy-dev
  libembree-dev libassimp-dev
  # headless OpenGL (Mesa llvmpipe through EGL) and the interface font
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 mesa-utils-bin fonts-dejavu-core
  # third-party test content for the converter (tests only)
  assimp-testmodels
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages; run as root:"
  echo "  sudo apt-get update && sudo ${cmd[*]}"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${cmd[@]}"
echo "setup: installed ${missing[*]}"
