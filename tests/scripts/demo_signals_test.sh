#!/usr/bin/env bash
# scripts/demo cli ended by SIGTERM, SIGHUP or SIGINT has stopped the simulator it started by the
# time it ends, and it says what the path it prints is.
#   demo_signals_test.sh BUILD_DIR
set -uo pipefail
# Job control: a background job of a shell without it would start with SIGINT ignored.
set -m
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/vexa-demo-signals.XXXXXX)
demo_pid="" sim_pid=""
stop_all() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  demo_pid="" sim_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

# wait_for SECONDS COMMAND...: until the command succeeds; false after SECONDS.
wait_for() {
  local seconds=$1 _
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
ended() { ! kill -0 "$1" 2>/dev/null; }

failed=0
for signal in TERM HUP INT; do
  demo=$work/$signal
  mkdir -p "$demo"
  VEXA_BUILD_DIR=$build VEXA_DEMO_DIR=$demo "$root/scripts/demo" cli >"$demo/out" 2>&1 &
  demo_pid=$!
  problem=""
  # The setup check and an up-to-date build come first.
  if ! wait_for 300 grep -q "In another terminal" "$demo/out"; then
    problem="the demo did not start the simulator"
  else
    sim_pid=$(pgrep -f -- "--port-dir $demo/ports" | head -1)
    grep -qF "answers on $demo/ports/ttyUSB0, its serial port" "$demo/out" ||
      problem="the port's path is not named as the serial port"
    kill -s "$signal" "$demo_pid"
    if ! wait_for 60 ended "$demo_pid"; then
      problem="$problem; the demo did not end on SIG$signal"
    elif [ -z "$sim_pid" ]; then
      problem="$problem; no simulator found"
    elif ! ended "$sim_pid"; then
      # The demo ends after what it started, not before.
      problem="$problem; the simulator ($sim_pid) still ran when the demo had ended on SIG$signal"
    fi
  fi
  if [ -n "$problem" ]; then
    echo "FAIL SIG$signal: ${problem#; }"
    sed 's/^/  | /' "$demo/out"
    failed=1
  else
    echo "ok   SIG$signal: the demo and its simulator ended"
  fi
  stop_all
done
exit $failed
