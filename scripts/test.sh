#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, checks an install, then builds and runs the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Extra arguments go to ctest
# (e.g. -R Bus). Prints one summary per stage and every failure in full; the full logs stay in
# build/test-logs/. Exits non-zero when any stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/common.sh

logs=build/test-logs
mkdir -p "$logs"

# stage NAME LOG COMMAND...: runs the command with its output in LOG; on failure prints the log
# without progress lines and stops.
stage() {
  local name=$1 log=$2
  shift 2
  if ! "$@" >"$log" 2>&1; then
    echo "$name: FAILED (full log: $log)"
    grep -vE '^\[[0-9]+/[0-9]+\] (Building|Linking)' "$log" || true
    exit 1
  fi
}

# tests NAME BUILD_DIR: runs ctest, printing what is neither a start nor a pass line (failures in
# full, and ctest's closing count).
tests() {
  local name=$1 dir=$2 log=$logs/$1.log
  shift 2
  local status=0
  "$@" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}" >"$log" 2>&1 || status=$?
  grep -vE '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^Test project |^Internal ctest changing into directory|^$' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "$name: FAILED (full log: $log)"
    exit 1
  fi
}
ctest_args=("$@")

echo "== build"
# Both builds compile each folder's sources in batches (a unity build: every header parsed once per
# batch, not once per source), which takes a third less compile time on two cores; a plain build
# (any developer's) still compiles each source alone. The optimised build keeps line tables only:
# backtraces still name every function and line, and the program it packages is stripped anyway.
fast_build=(-DCMAKE_UNITY_BUILD=ON)
stage configure "$logs/configure.log" configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${fast_build[@]}" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
stage build "$logs/build.log" cmake --build build -j "$jobs"
echo "build: ok"

echo "== tests"
tests tests build

echo "== benchmarks (smoke run)"
for bench in build/bin/bench_*; do
  [ -x "$bench" ] || continue
  stage "$(basename "$bench")" "$logs/$(basename "$bench").log" "$bench" --benchmark_min_time=0.01
  echo "$(basename "$bench"): ran"
done

echo "== install"
# The installed program must find its assets from anywhere, with no source tree to fall back on.
rm -rf build/install-check
stage install "$logs/install.log" cmake --install build --prefix build/install-check
check_dir=$(mktemp -d)
trap 'rm -rf "$check_dir"' EXIT
prefix=$(pwd)/build/install-check
stage "installed program" "$logs/installed-run.log" \
  env -C "$check_dir" "$prefix/bin/rungway" --headless --frames 30 --data-dir "$check_dir/data" -v
for file in bin/rungway share/rungway/Data.json share/rungway/fonts/DejaVuSans-Bold.ttf share/rungway/fonts/LICENSE \
  share/applications/io.rungway.Rungway.desktop share/metainfo/io.rungway.Rungway.metainfo.xml \
  share/icons/hicolor/{64x64,128x128,256x256}/apps/rungway.png; do
  [ -f "$prefix/$file" ] || { echo "install: $file is missing"; exit 1; }
done
echo "install: $(tail -n 1 "$logs/installed-run.log") (installed program, run from $check_dir)"
# Its font is the copy installed with the assets: a menu drawn with the system's font folder
# hidden (an empty one mounted over it in a private mount namespace) says which file it used.
font_run=(env -C "$check_dir" SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 "$prefix/bin/rungway"
  --screenshot "$check_dir/menu.png" --frames 20 --data-dir "$check_dir/font-data" -v)
if unshare -rm true 2>/dev/null; then
  stage "installed program without /usr/share/fonts" "$logs/installed-font.log" \
    unshare -rm sh -c 'mount -t tmpfs none /usr/share/fonts && exec "$@"' sh "${font_run[@]}"
  where="with /usr/share/fonts hidden"
else
  stage "installed program's font" "$logs/installed-font.log" "${font_run[@]}"
  where="(no private mount namespace here to hide /usr/share/fonts)"
fi
grep -q "UI font $prefix/share/rungway/fonts/DejaVuSans-Bold.ttf" "$logs/installed-font.log" || {
  echo "install: the installed program did not use its own font:"
  cat "$logs/installed-font.log"
  exit 1
}
echo "install: the menu drawn with the installed font $where"

echo "== without the simulator"
# A phone build leaves out the simulator, whose jobs are forked processes on pipes: the program
# linked without it (as RUNGWAY_SIM=OFF builds it, here from the same libraries) must call none of
# fork, pipe, poll or waitpid, and refuse "sim".
stage "build without the simulator" "$logs/nosim-build.log" cmake --build build -j "$jobs" --target rungway_nosim
if nm -D --undefined-only build/bin/rungway_nosim | grep -wE 'fork|pipe|pipe2|poll|waitpid'; then
  echo "without the simulator: the program still calls the process functions above"
  exit 1
fi
status=0
build/bin/rungway_nosim sim --races 1 >"$logs/nosim-sim.log" 2>&1 || status=$?
if [ "$status" -ne 2 ]; then
  echo "without the simulator: 'rungway sim' exited $status, not 2:"
  cat "$logs/nosim-sim.log"
  exit 1
fi
stage "program without the simulator" "$logs/nosim-run.log" \
  build/bin/rungway_nosim --headless --frames 30 --data-dir "$check_dir/nosim-data"
echo "without the simulator: built, no fork/pipe/poll/waitpid, and \"$(cat "$logs/nosim-sim.log")\""

echo "== web"
# The browser version in headless Chromium; the checks and their numbers are printed.
web_start=$(date +%s)
stage web "$logs/web.log" bash tests/web/run.sh
grep -E '^(ok|FAIL|time) |^web: built' "$logs/web.log"
echo "web: ok in $(($(date +%s) - web_start)) s (screenshots in build/web/test)"

echo "== package"
# The .deb as Debian would check it, unpacked into a scratch root and run from another folder.
stage package "$logs/package.log" bash scripts/package.sh
grep -E '^package: ' "$logs/package.log"
deb=$(ls build/package/rungway_*.deb)
package_root=$(mktemp -d)
trap 'rm -rf "$check_dir" "$package_root"' EXIT
dpkg-deb -x "$deb" "$package_root"
stage "packaged program" "$logs/packaged-run.log" \
  env -C "$check_dir" "$package_root/usr/games/rungway" --headless --frames 30 --data-dir "$check_dir/packaged-data" -v
echo "package: $(tail -n 1 "$logs/packaged-run.log") (packaged program, run from $check_dir)"

echo "== sanitizer build"
# Only the tests are rebuilt with the sanitizers; the game and the benchmarks are not needed there.
stage "sanitizer configure" "$logs/sanitize-configure.log" \
  configure build/sanitize -DCMAKE_BUILD_TYPE=Debug -DRUNGWAY_SANITIZE=ON -DRUNGWAY_BENCH=OFF -DRUNGWAY_APP=OFF \
  "${fast_build[@]}"
stage "sanitizer build" "$logs/sanitize-build.log" cmake --build build/sanitize -j "$jobs"
echo "sanitizer build: ok"

echo "== tests under the sanitizers"
tests sanitize build/sanitize env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
