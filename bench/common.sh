# bench/common.sh: what the bench scripts share; sourced by them, never run alone.
#
# Sets here (bench/), root (the project), build (BUILD_DIR or build/) and corpus
# (bench/corpus/); bench_setup NAME RUNS sets out (bench/results/NAME/, made) and
# runs (RUNS unless the environment gives RUNS) and stops unless qsheet is built;
# bench_private_preferences gives the run an empty preferences directory (the
# user's saved options play no part), removed at exit; bench_corpus NAME makes
# the corpus NAME when it is missing; bench_timer gives a timer finer than GNU time's.
#
# The corpora (bench/corpus/, deterministic, made on first use):
#   big     big.txt, 200,000 mixed lines: code with tab indents, prose, blocks
#           of 200-400-character lines, empty lines, some Latin UTF-8
#   mid     mid.txt, the first 20,000 lines of big.txt
#   2m      2m.txt, big.txt 10 times over (2,000,000 lines)
#   huge    huge.txt, big.txt 64 times over (about 1 GB)
#   small   small/f001.txt .. f100.txt, 300 lines each
# A new corpus gets a generator and a case in bench_corpus here; compare.sh
# compares the text corpora its SETS names.

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build}
corpus=$here/corpus

bench_setup() {
    out=$here/results/$1
    runs=${RUNS:-$2}
    mkdir -p "$out"
    if [ ! -x "$build/qsheet" ]; then
        echo "$(basename "$0"): build qsheet first (scripts/build.sh build)" >&2
        exit 1
    fi
}

# bench_timer: makes $out/timed from bench/timed.cpp when missing or older, and sets
# timer to it: "$timer FILE COMMAND..." appends "wall user system" in seconds to
# the tenth of a millisecond.
bench_timer() {
    timer=$out/timed
    if [ ! -x "$timer" ] || [ "$here/timed.cpp" -nt "$timer" ]; then
        c++ -std=c++20 -O2 "$here/timed.cpp" -o "$timer"
    fi
}

bench_private_preferences() {
    XDG_CONFIG_HOME=$(mktemp -d)
    export XDG_CONFIG_HOME
    trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
}

bench_generate_big() {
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

bench_generate_small() {
    mkdir -p "$corpus/small"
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

# bench_repeat TIMES FILE: big.txt TIMES over into FILE.
bench_repeat() {
    i=0
    while [ $i -lt "$1" ]; do cat "$corpus/big.txt"; i=$((i + 1)); done >"$2.new"
    mv "$2.new" "$2"
}

bench_corpus() {
    mkdir -p "$corpus"
    case $1 in
    big) [ -f "$corpus/big.txt" ] || bench_generate_big ;;
    mid) [ -f "$corpus/mid.txt" ] || { bench_corpus big; head -n 20000 "$corpus/big.txt" >"$corpus/mid.txt"; } ;;
    2m) [ -f "$corpus/2m.txt" ] || { bench_corpus big; bench_repeat 10 "$corpus/2m.txt"; } ;;
    huge) [ -f "$corpus/huge.txt" ] || { bench_corpus big; bench_repeat 64 "$corpus/huge.txt"; } ;;
    small) [ -f "$corpus/small/f100.txt" ] || bench_generate_small ;;
    *) echo "bench: no corpus named $1" >&2; exit 1 ;;
    esac
}
