#!/usr/bin/env bash
# Builds the browser version into build/web (bin/ holds the page: index.html, rungway.js,
# rungway.wasm, rungway.data). Installs what is missing and builds the libraries once into a cache
# (scripts/web-deps.sh). With --serve, then serves the page on 127.0.0.1 (port 8080, or
# RUNGWAY_WEB_PORT) until interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
for arg in "$@"; do
  case $arg in
    --serve) serve=1 ;;
    -h|--help)
      sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web.sh: unknown argument $arg (try --help)" >&2
      exit 2
      ;;
  esac
done

bash scripts/setup.sh
bash scripts/web-setup.sh
source scripts/web-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then
  jobs=4
fi
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=true

dir=build/web
# A configuration made with another library cache is started again.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "RUNGWAY_WEB_PREFIX:PATH=$web_prefix\$" "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$web_prefix" -DCMAKE_FIND_ROOT_PATH="$web_prefix" -DRUNGWAY_WEB_PREFIX="$web_prefix" \
  -DRUNGWAY_TESTS=OFF -DRUNGWAY_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target rungway

bin=$dir/bin
wasm_size=$(stat -c %s "$bin/rungway.wasm")
wasm_gzip=$(gzip -9c "$bin/rungway.wasm" | wc -c)
echo "web: built $bin (rungway.wasm $((wasm_size / 1024)) KB, $((wasm_gzip / 1024)) KB gzipped;" \
  "rungway.js $(($(stat -c %s "$bin/rungway.js") / 1024)) KB; rungway.data $(($(stat -c %s "$bin/rungway.data") / 1024)) KB)"

if [ "$serve" -eq 1 ]; then
  port=${RUNGWAY_WEB_PORT:-8080}
  echo "web: serving the game at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$bin"
fi
