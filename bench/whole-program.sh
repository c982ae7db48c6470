#!/usr/bin/env bash
# The whole-program figures with the real programs under Xvfb, driven by xdotool:
#   idle CPU while connected (30 s), download of 20 pictures at line rate, resident memory
#   during 60 s of live view at 25 frames/s; and vexa-cli's download of the same 20 pictures.
# Usage: bench/whole-program.sh [build folder [all|idle]]   (default: build, all; idle: only the
# idle figure)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
what=${2:-all}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$what"
fi

work=$(mktemp -d /tmp/vexa-whole.XXXXXX)
mkdir -p "$work/ports" "$work/profile"
cp -f "$root"/assets/*.ini "$root"/assets/*.bmp "$work"/
# Client-area offset of the window (no window manager under Xvfb: none).
offset_y=${VEXA_CLIENT_OFFSET:-0}
ticks=$(getconf CLK_TCK)
sim_pid="" vexa_pid="" wire="" window=""

stop_programs() {
  for pid in $vexa_pid $sim_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $vexa_pid $sim_pid; do wait "$pid" 2>/dev/null || true; done
  sim_pid="" vexa_pid=""
}
trap stop_programs EXIT

# start_programs SESSION SIM-OPTIONS...: the wire log is $work/wire-SESSION.log.
start_programs() {
  start_simulator "$@"
  (cd "$work" && USERPROFILE="$work/profile" VEXA_PORT_DIR="$work/ports" \
    exec "$build/app/vexa" >"$work/vexa.out" 2>&1) &
  vexa_pid=$!
  window=$(xdotool search --sync --onlyvisible --name Vadurir | head -1)
}

click() {
  xdotool mousemove --window "$window" "$1" $(($2 + offset_y)) click 1
}

connect() {
  click 124 36
  sleep 3
  xdotool key Return
  sleep 1
}

cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$vexa_pid/stat"
}

rss_kib() {
  awk '/^VmRSS:/ {print $2}' "/proc/$vexa_pid/status"
}

idle_cpu() {
  local before after
  sleep 2
  before=$(cpu_ticks)
  sleep 30
  after=$(cpu_ticks)
  awk -v d=$((after - before)) -v t="$ticks" 'BEGIN {
    p = 100 * d / t / 30
    printf "idle: %.2f %% of one core over 30 s (goal <= 0.5 %%) %s\n", p, (p <= 0.5 ? "PASS" : "FAIL") }'
}

download() {
  local mark
  mark=$(wc -l <"$wire")
  click 188 36
  sleep 5
  local previous=-1 now
  now=$(wc -l <"$wire")
  while [ "$now" != "$previous" ]; do previous=$now; sleep 3; now=$(wc -l <"$wire"); done
  python3 "$root/bench/download_figure.py" "$wire" "$mark" 20 || true
}

# vexa-cli --get-all, from its ListPictures to the last picture block.
cli_download() {
  local mark
  mark=$(wc -l <"$wire")
  VEXA_PORT_DIR="$work/ports" "$build/cli/vexa-cli" --get-all "$work/cli-pictures" --quiet >/dev/null
  # ListPictures may share its line with the Attach written just before it.
  mark=$(awk -v from="$mark" 'NR > from && $2 == "H>D" && index($0 " ", " F8 21 ") { print NR - 1; exit }' "$wire")
  python3 "$root/bench/download_figure.py" "$wire" "$mark" 20 1.05 "vexa-cli download" || true
}

start_simulator() {
  wire="$work/wire-$1.log"
  shift
  "$build/sim/vexa-sim" --port-dir "$work/ports" --port 3 --wire-log "$wire" "$@" \
    >"$work/sim.out" 2>&1 &
  sim_pid=$!
  sleep 0.5
}

live_memory() {
  click 572 36
  local samples=()
  for _ in $(seq 60); do sleep 1; samples+=("$(rss_kib)"); done
  printf '%s\n' "${samples[@]}" >"$work/rss.txt"
  awk '{ kib[NR] = $1 } END {
    early = 0; late = 0
    for (i = 1; i <= 10; i++) if (kib[i] > early) early = kib[i]
    for (i = 11; i <= NR; i++) if (kib[i] > late) late = kib[i]
    printf "live: resident %d KiB at 10 s, peak %d KiB in the first 10 s, peak %d KiB after, last %d KiB; growth after 10 s %d KiB (goal: none, at most 80 MB) %s\n",
      kib[10], early, late, kib[NR], late - kib[10], (late <= kib[10] * 1.02 && late <= 80 * 1024 ? "PASS" : "FAIL") }' "$work/rss.txt"
}

echo "Figures on a shared, loaded machine: repeat before judging."
start_programs download --line-rate --pictures 20 --picture-quality 94
connect
idle_cpu
if [ "$what" = idle ]; then
  stop_programs
  exit 0
fi
download
stop_programs
start_programs live --frame-rate 25
connect
live_memory
stop_programs
start_simulator cli --line-rate --pictures 20 --picture-quality 94
cli_download
stop_programs
echo "logs in $work"
