#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer with Ogg Vorbis, FreeType,
# zlib, libpng, giflib) for WebAssembly from Debian's own source packages, into a cache folder
# outside the clone. The folder is named after the source versions, the compiler's version and
# this script, so a finished build is reused until one of them changes.
#
# Usage: scripts/web-libs.sh        prints the prefix (include/, lib/) on its last line
# Environment: CUBEPAINT_WEB_CACHE  the cache root (default ~/.cache/cubepaint-web)
#              CUBEPAINT_WEB_JOBS   parallel jobs (default nproc)
#
# Emscripten's own ports of these libraries are not used: they download at build time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${CUBEPAINT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cubepaint-web}
jobs=${CUBEPAINT_WEB_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Source package names; libpng1.6 and zlib have security updates whose sources may be gone
# from the mirror, so each package takes the newest of its listed versions that downloads.
packages=(libsdl2 libsdl2-mixer freetype zlib libpng1.6 giflib libogg libvorbis)

mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
# The source index lives in the cache, so the machine's own apt configuration stays as it is.
sources=$cache/apt/sources.list
cat >"$sources" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$sources" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache")
if [ -z "$(find "$cache/apt/lists" -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
  apt-get "${apt_opts[@]}" update -qq >&2
fi

versions() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u -V -r
}

declare -A newest
key_text="emscripten $(cat /usr/share/emscripten/emscripten-version.txt) $(sha256sum "$0" | cut -c1-16)"
for p in "${packages[@]}"; do
  newest[$p]=$(versions "$p" | head -1)
  [ -n "${newest[$p]}" ] || { echo "web-libs: no source package $p" >&2; exit 1; }
  key_text+=" $p=${newest[$p]}"
done
key=$(echo "$key_text" | sha256sum | cut -c1-16)
root=$cache/libs-$key
prefix=$root/prefix
if [ -f "$root/done" ]; then
  echo "web-libs: reusing $root" >&2
  echo "$prefix"
  exit 0
fi
rm -rf "$root"
mkdir -p "$root/src" "$root/build" "$prefix/lib" "$prefix/include"

# Downloads and unpacks one source package (Debian's patches applied), newest version first.
fetch() {
  local p=$1 v dir
  for v in $(versions "$p"); do
    dir=$root/src/$p
    mkdir -p "$dir"
    if (cd "$dir" && apt-get "${apt_opts[@]}" source -qq "$p=$v" >"$root/build/$p.fetch.log" 2>&1); then
      [ "$v" = "${newest[$p]}" ] || echo "web-libs: $p $v (the newest, ${newest[$p]}, does not download)" >&2
      echo "$p $v" >>"$root/versions.txt"
      return 0
    fi
    rm -rf "$dir"
  done
  echo "web-libs: cannot download any version of $p" >&2
  return 1
}
srcdir() { find "$root/src/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

# The small libraries are compiled straight from their file lists: configuring them with
# CMake under emscripten costs more than building them, and their type checks do not run there.
# archive NAME SRCDIR FLAGS... -- FILES...
archive() {
  local name=$1 dir=$2 flags=() f objs=()
  shift 2
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  mkdir -p "$root/build/$name"
  for f in "$@"; do
    emcc -O2 "${flags[@]}" -c "$dir/$f" -o "$root/build/$name/$(echo "$f" | tr / _).o" || return 1
    objs+=("$root/build/$name/$(echo "$f" | tr / _).o")
  done
  emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

cmake_lib() {
  local p=$1
  shift
  cmake -S "$(srcdir "$p")" -B "$root/build/$p" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$root/build/$p" -j "$jobs" &&
    cmake --install "$root/build/$p"
}

build_zlib() {
  local s
  s=$(srcdir zlib)
  archive z "$s" -DHAVE_UNISTD_H -DHAVE_STDARG_H -- adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c &&
    cp "$s/zlib.h" "$s/zconf.h" "$prefix/include/"
}
build_png() {
  local s
  s=$(srcdir libpng1.6)
  cp "$s/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
  archive png16 "$s" -I"$prefix/include" -- png.c pngerror.c pngget.c pngmem.c pngpread.c \
    pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c \
    pngwtran.c pngwutil.c &&
    cp "$s/png.h" "$s/pngconf.h" "$prefix/include/"
}
build_freetype() {
  cmake_lib freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_ogg() {
  local s
  s=$(srcdir libogg)
  mkdir -p "$prefix/include/ogg"
  sed -e 's/@INCLUDE_INTTYPES_H@/0/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/0/' \
    -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
    "$s/include/ogg/config_types.h.in" >"$prefix/include/ogg/config_types.h"
  cp "$s/include/ogg/ogg.h" "$s/include/ogg/os_types.h" "$prefix/include/ogg/"
  archive ogg "$s" -I"$prefix/include" -- src/bitwise.c src/framing.c
}
build_vorbis() {
  local s
  s=$(srcdir libvorbis)
  archive vorbis "$s" -I"$prefix/include" -I"$s/include" -I"$s/lib" -- lib/analysis.c \
    lib/bitrate.c lib/block.c lib/codebook.c lib/envelope.c lib/floor0.c lib/floor1.c \
    lib/info.c lib/lookup.c lib/lpc.c lib/lsp.c lib/mapping0.c lib/mdct.c lib/psy.c \
    lib/registry.c lib/res0.c lib/sharedbook.c lib/smallft.c lib/synthesis.c lib/window.c &&
    archive vorbisfile "$s" -I"$prefix/include" -I"$s/include" -- lib/vorbisfile.c &&
    mkdir -p "$prefix/include/vorbis" && cp "$s"/include/vorbis/*.h "$prefix/include/vorbis/"
}
build_sdl() {
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
# Only the decoders the game can load: WAV and Ogg Vorbis (through vorbisfile, linked in).
build_mixer() {
  local s
  s=$(srcdir libsdl2-mixer)
  archive SDL2_mixer "$s" -I"$s/include" -I"$s/src" -I"$s/src/codecs" -I"$prefix/include/SDL2" \
    -I"$prefix/include" -DMUSIC_WAV -DMUSIC_OGG -- src/mixer.c src/music.c \
    src/utils.c src/effect_position.c src/effect_stereoreverse.c src/effects_internal.c \
    src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/mp3utils.c src/codecs/music_wav.c \
    src/codecs/music_ogg.c &&
    cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
}
# giflib has only a Makefile for the host.
build_gif() {
  local s
  s=$(srcdir giflib)
  archive gif "$s" -- dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
    openbsd-reallocarray.c quantize.c &&
    cp "$s/gif_lib.h" "$prefix/include/"
}

# One log per library; on a failure its tail is shown.
step() {
  local name=$1
  shift
  if ! "$@" >"$root/build/$name.log" 2>&1; then
    echo "web-libs: building $name failed; the end of $root/build/$name.log:" >&2
    tail -30 "$root/build/$name.log" >&2
    return 1
  fi
  echo "web-libs: built $name" >&2
}

echo "web-libs: downloading the sources" >&2
pids=()
for p in "${packages[@]}"; do
  fetch "$p" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

echo "web-libs: building into $root (jobs: $jobs)" >&2
# Three independent chains run at once: zlib then libpng and FreeType; Ogg, Vorbis, then
# SDL2_mixer once SDL2 is there; SDL2 and giflib.
(
  step zlib build_zlib || exit 1
  step libpng build_png &
  png=$!
  step freetype build_freetype || exit 1
  wait "$png"
) &
chain_z=$!
(step sdl2 build_sdl && step giflib build_gif) &
chain_sdl=$!
(step ogg build_ogg && step vorbis build_vorbis) &
chain_ogg=$!
ok=1
wait "$chain_sdl" || ok=0
wait "$chain_ogg" || ok=0
if [ $ok = 1 ]; then step sdl2_mixer build_mixer || ok=0; fi
wait "$chain_z" || ok=0
[ $ok = 1 ] || exit 1
for a in libSDL2.a libSDL2_mixer.a libvorbisfile.a libvorbis.a libogg.a libfreetype.a libpng16.a libz.a libgif.a; do
  [ -f "$prefix/lib/$a" ] || { echo "web-libs: $a is missing after the build" >&2; exit 1; }
done
rm -rf "$root/src" "$root/build"
touch "$root/done"
echo "$prefix"
