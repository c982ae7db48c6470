#!/bin/sh
# Builds vexa-assets and remakes the delivered files of the assets folder.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/../build-assets}
cmake -S "$here/.." -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vexa-assets -j2
"$build/assets/generator/vexa-assets" "$here"
