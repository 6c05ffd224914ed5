#!/bin/sh
# bench/run.sh: times print jobs over a generated corpus; not part of the tests.
#
# Prints the corpora big.txt and small/ (bench/common.sh, made when missing) 4-up
# to a PDF, with build/qsheet when it exists, else with bench/bench_job built here
# against the libraries of build/ (program first, kernel last), and reports wall
# time, peak memory, PDF size and sheets. Run from anywhere after building the project.
set -eu

. "$(dirname "$0")/common.sh"
out=$here/results
mkdir -p "$out"
bench_private_preferences

bench_corpus big
bench_corpus small

if [ -x "$build/qsheet" ]; then
    runner="qsheet"
else
    runner="bench_job"
    libs=$(pkg-config --libs cairo cairo-pdf cairo-ps cairo-ft fontconfig freetype2 harfbuzz harfbuzz-subset libdeflate)
    c++ -std=c++20 -O2 -I"$root" "$here/bench_job.cpp" -o "$out/bench_job" \
        "$build/libqs_program.a" "$build/libqs_headless.a" "$build/libqs_commdlg.a" "$build/libqs_printer.a" \
        "$build/libqs_pdf.a" "$build/libqs_recording.a" "$build/libqs_gdi.a" "$build/libqs_user.a" \
        "$build/libqs_kernel.a" \
        $libs -lcups
fi

run_job() {
    label=$1
    pdf=$out/$2
    shift 2
    rm -f "$pdf"
    if [ "$runner" = qsheet ]; then
        set -- "$build/qsheet" -4 --captions -q -o "$pdf" "$@"
    else
        set -- "$out/bench_job" "$pdf" 4 "$@"
    fi
    /usr/bin/time -v "$@" 2> "$out/time.txt" >/dev/null || true
    wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$out/time.txt")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time.txt")
    size=$(stat -c %s "$pdf" 2>/dev/null || echo 0)
    sheets=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
    printf '%-22s runner %-9s wall %-9s peak %6s kB  pdf %10s bytes  sheets %s\n' \
        "$label" "$runner" "$wall" "$peak" "$size" "${sheets:-?}"
}

run_job "big (200,000 lines)" big.pdf "$corpus/big.txt"
run_job "100 files x 300 lines" small.pdf "$corpus"/small/f*.txt
