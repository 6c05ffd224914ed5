#!/bin/sh
# bench/run.sh: times print jobs over a generated corpus; not part of the tests.
#
# Generates bench/corpus/ (deterministic): big.txt, 200,000 mixed lines with tabs,
# long lines, empty lines and UTF-8; small/f001.txt .. f100.txt, 300 lines each.
# Then prints each set 4-up to a PDF, with build/qsheet when it exists, else with
# bench/bench_job built here against the libraries of build/ (program first, kernel last), and reports wall time, peak
# memory, PDF size and sheets. Run from anywhere after building the project.
set -eu

. "$(dirname "$0")/common.sh"
out=$here/results
mkdir -p "$corpus/small" "$out"
bench_private_preferences

generate_big() {
    awk 'BEGIN {
        seed = 12345
        for (i = 1; i <= 200000; i++) {
            seed = (seed * 1103515245 + 12345) % 2147483648
            kind = int(seed / 65536) % 10
            if (kind == 0) print ""
            else if (kind == 1) printf "%d\tkey_%d\tvalue\t%d\n", i, seed % 1000, seed % 97
            else if (kind == 2) {
                line = ""
                for (j = 0; j < 12; j++) line = line "long words of a long line " j " "
                print i ": " line
            }
            else if (kind == 3) printf "\t\tindented %d caf\303\251 na\303\257ve \342\202\254%d\n", i, seed % 500
            else printf "line %d of the big file, some ordinary text to fill it %d\n", i, seed % 10000
        }
    }' > "$corpus/big.txt"
}

generate_small() {
    n=1
    while [ $n -le 100 ]; do
        name=$(printf 'f%03d.txt' $n)
        awk -v file=$n 'BEGIN {
            for (i = 1; i <= 300; i++) {
                if (i % 7 == 0) printf "\tfile %d line %d\twith a tab\n", file, i
                else printf "file %d line %d: a short line of text\n", file, i
            }
        }' > "$corpus/small/$name"
        n=$((n + 1))
    done
}

[ -f "$corpus/big.txt" ] || generate_big
[ -f "$corpus/small/f100.txt" ] || generate_small

if [ -x "$build/qsheet" ]; then
    runner="qsheet"
else
    runner="bench_job"
    libs=$(pkg-config --libs cairo cairo-pdf cairo-ps cairo-ft fontconfig freetype2 harfbuzz harfbuzz-subset zlib)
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
