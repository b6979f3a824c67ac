#!/usr/bin/env bash
# Measures the race balance the designers aim for: a seeded sweep of skills x difficulties and
# two campaigns, then the bar table and the charts (build/balance/index.html).
#
# scripts/balance.sh [RACES_PER_CELL (default 1000)] [JOBS (default: the cores less two)]
set -euo pipefail
cd "$(dirname "$0")/.."

races=${1:-1000}
cores=$(nproc 2>/dev/null || echo 2)
jobs=${2:-$((cores > 3 ? cores - 2 : 1))}
out=build/balance
program=build/bin/rungway

if [ ! -x "$program" ]; then
  echo "balance: build first (scripts/test.sh or cmake --build build)" >&2
  exit 1
fi
# The charts need matplotlib; the build and the tests do not.
if ! /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends python3-matplotlib
fi

mkdir -p "$out"
"$program" sim --sweep --skills 0,0.2,0.5,0.7,0.9,1 --difficulties 0,10,20 --races "$races" --seed 1 \
  --jobs "$jobs" --out "$out/sweep.jsonl" > "$out/sweep.txt"
for skill in 0.5 0.9; do
  "$program" sim --campaign --races 300 --skill "$skill" --seed 1 --out "$out/campaign-$skill.jsonl" \
    > "$out/campaign-$skill.txt"
done
top=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("MaxDifficultyLevel", 20))' \
  assets/Data.json)
/usr/bin/python3 scripts/sim-report.py "$out/sweep.jsonl" "$out" --top "$top" \
  --campaign "0.5=$out/campaign-0.5.jsonl" --campaign "0.9=$out/campaign-0.9.jsonl"
echo "balance: charts in $out/index.html"
