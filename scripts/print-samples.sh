#!/bin/sh
# The main job: prints the bundled sample files 4-up with captions to samples.pdf.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
out="${1:-samples.pdf}"
build/qsheet -4 --captions -o "$out" samples/*.txt samples/*.c samples/*.log
echo "wrote $out"
