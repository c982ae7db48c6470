# Shared by the Windows test scripts (sourced, not run): Debian's 64-bit Wine in a prefix of the
# script's own, quiet (no debug output, no browser or .NET installers, no menu entries).

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
wine_timeout=300 # seconds for one program under Wine

# use_wine_prefix FOLDER: the prefix of every Wine call from here on, made on first use.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  [ -f "$WINEPREFIX/system.reg" ] || timeout "$wine_timeout" "$wine" wineboot --init >/dev/null 2>&1
  wait_for_wine
}

run_under_wine() {
  timeout "$wine_timeout" "$wine" "$@"
}

# Waits until every program of the prefix has ended (an uninstaller that runs on as a copy).
wait_for_wine() {
  timeout "$wine_timeout" "$wineserver" -w
}

# end_wine_server: ends the prefix's programs and its server, which would otherwise keep Wine's
# desktop on a display that has just ended.
end_wine_server() {
  timeout 60 "$wineserver" -k >/dev/null 2>&1 || true
  timeout 60 "$wineserver" -w >/dev/null 2>&1 || true
}

# map_com_port TERMINAL N: Wine's COM<N> is the terminal (the simulator's <dir>/ttyUSB<N>).
map_com_port() {
  ln -sfn "$(readlink -f "$1")" "$WINEPREFIX/dosdevices/com$2"
}
