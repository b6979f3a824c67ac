#!/usr/bin/env bash
# Fuzzes the readers of outside files (player file, settings, base data, configuration asset, bot
# patterns, sounds, fonts, images) with libFuzzer
# under AddressSanitizer and UndefinedBehaviorSanitizer, each for MINUTES minutes, RUNGWAY_JOBS
# (default 4) at a time.
#   scripts/fuzz.sh [MINUTES]   (default 1)
# Builds in build/fuzz with Clang. Each run starts from the committed corpus and reproducers in
# tests/fuzz; new inputs go to build/fuzz/corpus/<target>, crashes to build/fuzz/artifacts/<target>.
# A crash found is a reproducer to commit under tests/fuzz/reproducers/<target> with its test.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-1}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [MINUTES], a whole number of at least 1" >&2
  exit 2
fi
jobs=${RUNGWAY_JOBS:-4}

# Clang and its runtime (libFuzzer, sanitizers) are only needed here, so they are installed here.
bash scripts/setup.sh
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${need[@]}"
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
dir=build/fuzz
# The fuzz programs carry their own instrumentation flags (tests/fuzz/CMakeLists.txt).
CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DRUNGWAY_FUZZ=ON -DRUNGWAY_APP=OFF -DRUNGWAY_BENCH=OFF -DRUNGWAY_TESTS=ON >/dev/null
targets=(PlayerFile Settings BaseData DataConfig BotPatterns Wav Font Png Strings)
folders=(player_file settings base_data data_config bot_patterns wav font png strings)
cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# At most $jobs fuzzers at once: the machine is shared.
failed=0
run_one() {
  local i=$1 name=${folders[$1]}
  mkdir -p "$dir/corpus/$name" "$dir/artifacts/$name"
  # The seed folders come after the working one: libFuzzer writes new inputs to the first only.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/bin/fuzz_${targets[$i]}" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name/" \
    "$dir/corpus/$name" "tests/fuzz/corpus/$name" "tests/fuzz/reproducers/$name" \
    >"$dir/$name.log" 2>&1
}
report() {
  local i=$1 status=$2 name=${folders[$1]}
  if [ "$status" -eq 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$name.log" | grep -o '[0-9]*$' || true)
    echo "$name: no crash in ${minutes} min (${runs:-?} runs); log $dir/$name.log"
  else
    failed=1
    echo "$name: FAILED; log $dir/$name.log, inputs in $dir/artifacts/$name/" >&2
    grep -E 'ERROR|loader check failed|loader threw|SUMMARY' "$dir/$name.log" | head -5 >&2 || true
  fi
}
for ((start = 0; start < ${#targets[@]}; start += jobs)); do
  pids=()
  batch=()
  for ((i = start; i < start + jobs && i < ${#targets[@]}; i++)); do
    run_one "$i" &
    pids+=($!)
    batch+=("$i")
  done
  for k in "${!pids[@]}"; do
    status=0
    wait "${pids[$k]}" || status=$?
    report "${batch[$k]}" "$status"
  done
done
exit $failed
