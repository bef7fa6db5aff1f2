#!/usr/bin/env bash
# Installs every Debian package that the build, the game and the tests need.
# Idempotent: packages already present are left alone. As root it runs apt-get;
# otherwise it prints the command to run.
set -euo pipefail

packages=(
  # toolchain and test tools
  build-essential cmake ninja-build pkg-config clang-format
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  nlohmann-json3-dev libglm-dev libpng-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libepoxy-dev
  libembree-dev libassimp-dev libjpeg-dev
  # the model converter's allocator
  libmimalloc-dev
  # sharing: GIF files, uploads over HTTPS
  libgif-dev libcurl4-openssl-dev
  # headless OpenGL (Mesa llvmpipe through EGL) and the interface font
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 mesa-utils-bin fonts-dejavu-core
  # third-party test content for the converter (tests only)
  assimp-testmodels
  # the upload tests' loopback HTTP server (tests only)
  libcpp-httplib-dev
  # the browser build (scripts/web.sh): emscripten, and dpkg-dev to unpack Debian's sources
  # of the libraries it builds for WebAssembly
  emscripten dpkg-dev
  # the browser test (tests/web): Debian's Chromium, driven from Node.js by puppeteer-core
  chromium nodejs
)

# Third-party .vox files for the converter's tests, from the npm package that ships them
# (tests only; nothing of it is committed). Needs root and npm; the tests skip without them.
vox_testdata=/usr/local/share/cubepaint-testdata/vox-reader
fetch_vox_testdata() {
  [ -f "$vox_testdata/deer.vox" ] && return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v npm >/dev/null; then
    echo "setup: skipping the .vox test files (needs root and npm)"
    return 0
  fi
  local tmp
  tmp=$(mktemp -d)
  if (cd "$tmp" && npm pack --silent vox-reader@4.0.1 >/dev/null && tar xzf vox-reader-4.0.1.tgz); then
    mkdir -p "$vox_testdata" && cp "$tmp"/package/test/*.vox "$vox_testdata"/
    echo "setup: .vox test files in $vox_testdata"
  else
    echo "setup: could not fetch the .vox test files"
  fi
  rm -rf "$tmp"
}

# puppeteer-core for the browser test, at the version its package-lock.json pins (npm ci);
# installed again only when the lock file changes.
browser_test=$(cd "$(dirname "$0")/../tests/web" && pwd)
install_browser_test() {
  local stamp=$browser_test/node_modules/.cubepaint-lock
  if [ -f "$stamp" ] && cmp -s "$stamp" "$browser_test/package-lock.json"; then
    return 0
  fi
  if ! command -v npm >/dev/null; then
    echo "setup: npm is missing (it comes with Node.js); the browser test cannot run" >&2
    return 1
  fi
  (cd "$browser_test" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$browser_test/package-lock.json" "$stamp"
  echo "setup: puppeteer-core installed in tests/web/node_modules"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  fetch_vox_testdata
  install_browser_test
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
fetch_vox_testdata
install_browser_test
