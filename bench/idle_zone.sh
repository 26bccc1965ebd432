#!/usr/bin/env bash
# Idle in the zone: the client with its in-process stand-in server plays the first launch into the
# village (Zone_Dawnmere), then stands there untouched. Prints the share of one core the whole
# process used over the idle window and its resident memory at the end of it.
#
#   bench/idle_zone.sh [path/to/quoravel] [idle seconds]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
client="${1:-$root/build/bench/app/quoravel}"
idle="${2:-20}"
settle=5  # the zone's arrival (notices, the attendance book) before the window opens

if [[ ! -x "$client" ]]; then
  echo "idle_zone: no client at $client (build it first)" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/qv_idle_zone.XXXXXX")"
pid=""
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The first launch without its quit, then a long wait: the client quits by itself afterwards.
{
  grep -v '^quit' "$root/data/demo/first_launch.txt"
  echo "wait $((settle + idle + 60))"
  echo "quit"
} >"$work/input.txt"

"$client" --home "$work/home" --input "$work/input.txt" --transcript "$work/transcript.txt" \
  --log error >"$work/out.txt" 2>&1 &
pid=$!

# Clock ticks of user and system time of the process (all its threads).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

for _ in $(seq 1 1200); do
  if grep -q ' scene Zone_Dawnmere' "$work/transcript.txt" 2>/dev/null; then break; fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_zone: the client ended before the village" >&2
    cat "$work/out.txt" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q ' scene Zone_Dawnmere' "$work/transcript.txt"; then
  echo "idle_zone: the village did not load within two minutes" >&2
  exit 1
fi
sleep "$settle"

hz="$(getconf CLK_TCK)"
t0="$(date +%s.%N)"
c0="$(cpu_ticks)"
sleep "$idle"
c1="$(cpu_ticks)"
t1="$(date +%s.%N)"
rss="$(resident_kib)"

awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v rss="$rss" 'BEGIN {
  share = 100 * (c1 - c0) / hz / (t1 - t0)
  printf "idle_zone: %.1f s idle in the village: %.2f %% of one core, %.1f MiB resident\n", t1 - t0, share, rss / 1024
}'
