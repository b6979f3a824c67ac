#!/usr/bin/env bash
# Builds the libraries of the browser build once, from Debian's source packages of the versions
# installed here (SDL2, SDL2_mixer, mbedTLS), with Debian's emscripten, into a cache outside the
# repository keyed by those versions and by this script. Sourced by web.sh; sets web_prefix (the
# libraries and headers) and exports EM_CONFIG (a private emscripten configuration with a writable
# copy of Debian's read-only library cache).
set -euo pipefail

web_cache_root=${RUNGWAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rungway-web}

source_version() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}
web_emscripten=$(source_version emscripten)
web_sources=("$(source_version libsdl2-dev)" "$(source_version libsdl2-mixer-dev)" "$(source_version libmbedtls-dev)")
script_sum=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)
key=$(printf '%s\n' "$web_emscripten" "${web_sources[@]}" "$script_sum" | sha256sum | cut -c1-16)
web_dir=$web_cache_root/$key
web_prefix=$web_dir/prefix

# emscripten's own cache is read-only in the Debian package; a copy of it is writable.
export EM_CONFIG=$web_dir/emscripten.config
export NODE_PATH=/usr/share/nodejs
emcache=$web_dir/emcache

# header_package NAME TARGET VERSION: a package configuration for headers under the prefix.
header_package() {
  local dir=$web_prefix/lib/cmake/$1
  mkdir -p "$dir"
  printf 'if(NOT TARGET %s)\n  add_library(%s INTERFACE IMPORTED)\n  set_target_properties(%s PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "%s/include")\nendif()\n' \
    "$2" "$2" "$2" "$web_prefix" >"$dir/$1Config.cmake"
  printf 'set(PACKAGE_VERSION %s)\nif(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n  set(PACKAGE_VERSION_COMPATIBLE FALSE)\nelse()\n  set(PACKAGE_VERSION_COMPATIBLE TRUE)\nendif()\n' \
    "$3" >"$dir/$1ConfigVersion.cmake"
}

web_deps_build() {
  local work=$web_dir/work
  rm -rf "$work" "$web_prefix" "$emcache"
  mkdir -p "$work" "$web_prefix"
  cp -a /usr/share/emscripten/cache "$emcache"
  sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten >"$EM_CONFIG"
  printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$emcache" >>"$EM_CONFIG"

  (cd "$work" && apt-get source -q "${web_sources[@]}" >/dev/null)

  local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$web_prefix"
    -DCMAKE_PREFIX_PATH="$web_prefix" -DCMAKE_FIND_ROOT_PATH="$web_prefix" -DBUILD_SHARED_LIBS=OFF)
  local jobs=${RUNGWAY_WEB_JOBS:-4}
  local src

  src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-2*')
  emcmake cmake -S "$src" -B "$work/sdl2-build" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$work/sdl2-build" -j "$jobs" >/dev/null
  cmake --install "$work/sdl2-build" >/dev/null

  src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-mixer-2*')
  # The game's sounds are WAV, which the library reads itself; no other codec is built.
  emcmake cmake -S "$src" -B "$work/mixer-build" "${common[@]}" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_DEPS_SHARED=OFF >/dev/null
  cmake --build "$work/mixer-build" -j "$jobs" >/dev/null
  cmake --install "$work/mixer-build" >/dev/null

  src=$(find "$work" -maxdepth 1 -type d -name 'mbedtls-2*')
  emcmake cmake -S "$src" -B "$work/mbedtls-build" "${common[@]}" -DENABLE_TESTING=OFF \
    -DENABLE_PROGRAMS=OFF -DMBEDTLS_FATAL_WARNINGS=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
    -DUSE_STATIC_MBEDTLS_LIBRARY=ON >/dev/null
  cmake --build "$work/mbedtls-build" -j "$jobs" >/dev/null
  cmake --install "$work/mbedtls-build" >/dev/null

  # Header-only libraries come from the Debian packages the native build uses, with a small
  # package configuration each, as find_package looks only inside the prefix when cross-compiling.
  local name
  for name in glm nlohmann CLI stb; do
    cp -a "/usr/include/$name" "$web_prefix/include/"
  done
  header_package glm glm::glm 0.9.9
  header_package nlohmann_json nlohmann_json::nlohmann_json 3.11.2
  header_package CLI11 CLI11::CLI11 2.3.1
  # stb's Debian library is built for this machine: compile the parts the game uses for wasm.
  printf '#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#define STB_TRUETYPE_IMPLEMENTATION\n#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb/stb_image.h>\n#include <stb/stb_image_write.h>\n#include <stb/stb_rect_pack.h>\n#include <stb/stb_truetype.h>\n' >"$work/stb.c"
  emcc -O2 -I"$web_prefix/include" -c "$work/stb.c" -o "$work/stb.o"
  emar rcs "$web_prefix/lib/libstb.a" "$work/stb.o"

  rm -rf "$work"
  printf '%s\n' "$web_emscripten" "${web_sources[@]}" >"$web_dir/done"
}

if [ ! -f "$web_dir/done" ]; then
  echo "web: building SDL2, SDL2_mixer and mbedTLS for the browser into $web_dir"
  web_deps_build
fi
