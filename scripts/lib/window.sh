# Shared by scripts/check-package and scripts/screenshots (sourced, not run): the real vexa and
# the simulator on a virtual display of their own, driven with xdotool, photographed with
# ImageMagick. Every process started here is remembered and ended by window_cleanup.
# Client coordinates are those of the main window's control layout (the menu bar is above them).

window_pids=()
window_display=""
vexa_pid=""
vexa_window=""
client_y=0  # height of the menu bar: client y + client_y = window y
client_height=414  # the height of the window's client area: vexa's (VexaSetup's is 494)

window_cleanup() {
  local pid
  for pid in "${window_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${window_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  window_pids=()
}

# start_display: an Xvfb of our own on the first free display number from 99 on.
start_display() {
  local number=99
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  window_pids+=($!)
  local _
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  window_display=":$number"
  export DISPLAY=$window_display
}

# start_sim PORT_DIR SIM [OPTIONS...]: the simulated microscope as port 3 of PORT_DIR.
start_sim() {
  local ports=$1 sim=$2
  shift 2
  mkdir -p "$ports"
  "$sim" --port-dir "$ports" --port 3 "$@" >/dev/null 2>&1 &
  window_pids+=($!)
  local _
  for _ in $(seq 50); do [ -e "$ports/ttyUSB3" ] && break; sleep 0.1; done
}

# start_vexa FOLDER PROGRAM [VAR=VALUE...] [-- ARGUMENT...]: vexa started in FOLDER with the given
# environment (PROGRAM may be Wine, vexa.exe its argument); waits for its main window and measures
# the menu bar.
start_vexa() {
  local folder=$1 program=$2 environment=() arguments=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do environment+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  arguments=("$@")
  (cd "$folder" && exec env "${environment[@]}" "$program" "${arguments[@]}" >>"${VEXA_LOG:-/dev/null}" 2>&1) &
  vexa_pid=$!
  window_pids+=($vexa_pid)
  vexa_window=""
  local _
  for _ in $(seq 300); do
    vexa_window=$(xdotool search --onlyvisible --pid "$vexa_pid" 2>/dev/null | head -1 || true)
    [ -n "$vexa_window" ] && break
    sleep 0.1
  done
  [ -n "$vexa_window" ] || { echo "vexa's window did not open" >&2; return 1; }
  sleep 1
  local height
  height=$(xdotool getwindowgeometry --shell "$vexa_window" | sed -n 's/^HEIGHT=//p')
  client_y=$((height - client_height))
}

# stop_vexa: ends vexa through its Exit button (Detach, cache clean-up) and waits for it.
stop_vexa() {
  click 620 380
  local _
  for _ in $(seq 100); do kill -0 "$vexa_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$vexa_pid" 2>/dev/null || true
  wait "$vexa_pid" 2>/dev/null || true
}

# click X Y: a click at client coordinates of the main window.
click() {
  xdotool mousemove --window "$vexa_window" "$1" $(($2 + client_y)) click 1
  sleep 0.3
}

# wait_box [SECONDS]: waits until vexa shows a second window (a message box); false after
# SECONDS (default 30) without one.
wait_box() {
  local _
  for _ in $(seq $((${1:-30} * 10))); do
    [ "$(xdotool search --onlyvisible --pid "$vexa_pid" 2>/dev/null | wc -l)" -gt 1 ] && { sleep 0.3; return 0; }
    sleep 0.1
  done
  return 1
}

# The visible windows of vexa but its main window (message boxes, file dialogs), newest last.
other_windows() {
  xdotool search --onlyvisible --pid "$vexa_pid" 2>/dev/null | grep -vx "$vexa_window" || true
}

# close_box: answers the message box on top with Return, given the keyboard focus first (without
# a window manager nobody else gives it), and waits until it has gone.
close_box() {
  local box _
  box=$(other_windows | tail -1)
  [ -n "$box" ] && xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  for _ in $(seq 50); do [ -z "$(other_windows)" ] && break; sleep 0.1; done
  sleep 0.3
}

# wait_files FOLDER PATTERN COUNT [SECONDS]: waits until FOLDER holds COUNT files matching PATTERN.
wait_files() {
  local _
  for _ in $(seq $((${4:-60} * 10))); do
    [ "$(find "$1" -maxdepth 1 -name "$2" 2>/dev/null | wc -l)" -ge "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# menu_item MENU ITEM: opens menu number MENU (1 File, 2 Language, 3 Tools, 4 Help; the hidden
# Image menu not counted) from the keyboard and chooses its item number ITEM.
menu_item() {
  xdotool mousemove --window "$vexa_window" 12 $((client_y / 2)) click 1
  sleep 0.5
  local i
  for ((i = 1; i < $1; i++)); do xdotool key Right; sleep 0.2; done
  xdotool key Home
  for ((i = 1; i < $2; i++)); do xdotool key Down; sleep 0.1; done
  xdotool key Return
  sleep 0.8
}

# shot FILE: a PNG of the main window.
shot() {
  import -window "$vexa_window" "$1"
}

# shot_screen FILE: a PNG of the whole display (the window and any box over it).
shot_screen() {
  import -window root "$1"
}
