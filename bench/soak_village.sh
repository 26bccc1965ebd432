#!/usr/bin/env bash
# An hour in the village of the demo world: the release executable against the in-process stand-in,
# the soak's input (bench/soak_village.txt), the resident memory sampled every minute.
#   bench/soak_village.sh [SECONDS] [OUT_DIR]
# SECONDS defaults to 3600, OUT_DIR to build/soak. The home is made afresh by the demo's first leg,
# which leaves the stored guest and its character; the soak is then the returning leg. Prints one
# line per sample ("minute rss_kib") and a summary; fails when the memory grew more than 2 MB after
# the first five minutes.
set -euo pipefail
seconds=${1:-3600}
out=${2:-build/soak}
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$root/build/release/app/quoravel
cd "$root"
[ -x "$exe" ] || make release JOBS=4
rm -rf "$out"
mkdir -p "$out"
home=$out/home
"$exe" --home "$home" --transcript "$out/first_launch.log" >/dev/null 2>"$out/first_launch.err"
"$exe" --home "$home" --input bench/soak_village.txt --seconds "$seconds" \
  --transcript "$out/soak.log" 2>"$out/soak.err" &
pid=$!
samples=$out/rss.txt
: >"$samples"
minute=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$minute $rss" | tee -a "$samples"
  for _ in $(seq 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
  done
  minute=$((minute + 1))
done
wait "$pid" || echo "the executable ended with code $?"
# After the first five minutes: the sample at minute 5 against the largest later one.
awk 'BEGIN { base = -1; top = 0 }
     $1 == 5 { base = $2 }
     $1 >= 5 { if ($2 > top) top = $2 }
     END {
       if (base < 0) { print "fewer than six samples"; exit 1 }
       growth = (top - base) / 1024.0
       printf "rss at minute 5: %.1f MiB; most after: %.1f MiB; growth %.2f MiB (aim: at most 2)\n",
              base / 1024.0, top / 1024.0, growth
       exit growth > 2 ? 1 : 0
     }' "$samples"
