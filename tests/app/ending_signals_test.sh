#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real vexa as File > Exit does: connected to the simulator, with
# downloaded pictures in its cache, it sends Detach (F8 12 00 00) as its last bytes, removes the
# cached pictures and exits with status 0; also while a box is open (the download's last one). On a virtual display of its own (Xvfb), driven with
# xdotool (scripts/lib/window.sh).
#   ending_signals_test.sh VEXA VEXA_SIM
set -uo pipefail
# Job control: a background job of a shell without it would start with SIGINT ignored.
set -m
vexa=$(realpath "$1") sim=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib/window.sh
source "$root/scripts/lib/window.sh"
work=$(mktemp -d /tmp/vexa-ending-signals.XXXXXX)
trap 'window_cleanup; rm -rf "$work"' EXIT

# The last four bytes the host sent, as the wire log shows them.
last_host_bytes() {
  awk '$2 == "H>D" { for (i = 3; i <= NF; i++) b[n++] = $i } END { if (n >= 4) print b[n-4], b[n-3], b[n-2], b[n-1] }' "$1"
}

# wait_for SECONDS COMMAND...: until the command succeeds; false after SECONDS.
wait_for() {
  local seconds=$1 _
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
ended_with_detach() { [ "$(last_host_bytes "$1")" = "F8 12 00 00" ]; }

start_display
passed=0 failed=0
for run in TERM INT HUP TERM:box-open; do
  signal=${run%%:*}
  case=$work/${run/:/-}
  mkdir -p "$case/ports" "$case/profile" "$case/folder"
  cp "$root"/assets/*.ini "$root"/assets/*.bmp "$case/folder/"
  start_sim "$case/ports" "$sim" --pictures 3 --wire-log "$case/wire.log"
  problem=""
  if ! start_vexa "$case/folder" "$vexa" USERPROFILE="$case/profile" VEXA_PORT_DIR="$case/ports" \
         QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8 LC_ALL=; then
    problem="the window did not open"
  else
    click 124 36  # Connect: the simulator answers on port 3
    if ! wait_box 60; then problem="no box after Connect"; fi
    close_box
    click 188 36  # Download the three pictures into the cache
    [ -z "$problem" ] && ! wait_files "$case/profile/temp_pic" "*.bmp" 3 120 && problem="the pictures were not cached"
    [ -z "$problem" ] && ! wait_box 60 && problem="no box after the download"
    [ "$run" = "$signal" ] && close_box
  fi
  if [ -n "$problem" ]; then
    echo "FAIL  SIG$run: $problem"
    failed=$((failed + 1))
    kill "$vexa_pid" 2>/dev/null
    continue
  fi
  kill -s "$signal" "$vexa_pid"
  status=0
  wait "$vexa_pid" || status=$?
  wait_for 20 ended_with_detach "$case/wire.log"
  cached=$(find "$case/profile/temp_pic" -name '*.bmp' | wc -l)
  last=$(last_host_bytes "$case/wire.log")
  if [ "$status" = 0 ] && [ "$last" = "F8 12 00 00" ] && [ "$cached" = 0 ]; then
    echo "ok    SIG$run: status 0, Detach last on the wire, cache cleaned"
    passed=$((passed + 1))
  else
    echo "FAIL  SIG$run: status $status (0 expected), last bytes sent '$last' (F8 12 00 00 expected)," \
         "$cached pictures left in the cache (0 expected)"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
