#!/bin/sh
# Configures and builds one tree, warnings as errors (later CMAKE_ARGS may say
# otherwise). Usage: scripts/build.sh BUILD_DIR [CMAKE_ARGS...]
set -eu
cd "$(dirname "$0")/.."
dir="$1"; shift
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
