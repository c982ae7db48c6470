#!/usr/bin/env bash
# scripts/build-qt-windows takes a ready-made copy of its cache folder only when the copy is whole
# (the sha256 its README gives), of the same recipe, and made in the very folder it goes to; each
# case with a small copy made here, in a cache folder of its own.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
script=$root/scripts/build-qt-windows
work=$(mktemp -d /tmp/vexa-prebuilt.XXXXXX)
trap 'rm -rf "$work"' EXIT
recipe=$("$script" --recipe) || { echo "FAIL: no recipe"; exit 1; }
# The prefix's name: the upstream version of the host's Qt, as the script names it.
name=$(sed -n 's/^qt6-base \([0-9]*:\)\{0,1\}\([0-9.]*\).*/qt-\2-mingw64-static/p' <<<"$recipe")

# make_copy CASE RECIPE MADE_IN SHA256_IN_README: CASE/prebuilt holding the archive and its README.
make_copy() {
  local case=$1 tree=$1/tree/$name hash
  mkdir -p "$tree/lib/pkgconfig" "$case/prebuilt"
  printf '%s\n' "$2" >"$tree/build-complete"
  printf 'prefix=%s\nlibdir=${prefix}/lib\n' "$3" >"$tree/lib/pkgconfig/libjpeg.pc"
  echo "static Qt" >"$tree/marker"
  tar -cJf "$case/prebuilt/$name.tar.xz" -C "$case/tree" "$name"
  hash=$(sha256sum <"$case/prebuilt/$name.tar.xz" | cut -d' ' -f1)
  [ "$4" = right ] || hash=$(printf '%s' "$hash" | tr 0-9a-f 1-9a-f0)
  printf '# Prebuilt\n\nsha256 of `%s.tar.xz`:\n`%s`\n' "$name" "$hash" >"$case/prebuilt/README.md"
}

failed=0
# case_of NAME RECIPE MADE_IN SHA256 EXPECTED: EXPECTED is "unpacked" or "refused".
case_of() {
  local label=$1 case=$work/$1 status output
  local cache=$case/cache
  make_copy "$case" "$2" "${3//CACHE/$cache}" "$4"
  output=$(VEXA_BUILD_CACHE=$cache VEXA_PREBUILT_DIR=$case/prebuilt "$script" --prebuilt-only 2>"$case/err")
  status=$?
  local problem=""
  if [ "$5" = unpacked ]; then
    [ "$status" -eq 0 ] || problem="status $status"
    [ "$output" = "$cache/$name" ] || problem="$problem; printed '$output'"
    [ -f "$cache/$name/marker" ] || problem="$problem; not unpacked"
    [ "$(cat "$cache/$name/build-complete" 2>/dev/null)" = "$recipe" ] || problem="$problem; no stamp"
    VEXA_BUILD_CACHE=$cache VEXA_PREBUILT_DIR=$case/prebuilt "$script" --prebuilt-only 2>&1 >/dev/null |
      grep -q "up to date" || problem="$problem; not up to date afterwards"
  else
    [ "$status" -eq 1 ] || problem="status $status"
    [ ! -e "$cache/$name" ] || problem="$problem; something was unpacked"
    [ -z "$output" ] || problem="$problem; printed '$output'"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $label: ${problem#; }"
    sed 's/^/  | /' "$case/err"
    failed=1
  else
    echo "ok   $label: $5 ($(tail -1 "$case/err"))"
  fi
}

#       name            recipe          made in                 sha256  expected
case_of fitting         "$recipe"       CACHE/"$name"           right   unpacked
case_of damaged         "$recipe"       CACHE/"$name"           wrong   refused
case_of other-recipe    "$recipe more"  CACHE/"$name"           right   refused
case_of made-elsewhere  "$recipe"       /elsewhere/"$name"      right   refused
exit $failed
