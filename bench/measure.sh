#!/bin/sh
# bench/measure.sh: the speed of measuring (qsheet --estimate) on a cached file; not part of the tests.
#
# Reads the corpus huge.txt (about 1 GB, bench/common.sh) once so that it is
# cached, then times `qsheet --estimate` and `wc -l` over it, RUNS times each in
# turn (default 5), and reports the median wall times, qsheet's rate and the ratio against wc -l.
# Targets: at least 1 GB/s, and at least a sixth of wc -l's rate.
set -eu

. "$(dirname "$0")/common.sh"
bench_setup measure 5
bench_corpus huge
file=$corpus/huge.txt
bytes=$(stat -c %s "$file")
cat "$file" >/dev/null

bench_private_preferences

: >"$out/qsheet.times"
: >"$out/wc.times"
i=0
while [ $i -lt "$runs" ]; do
    /usr/bin/time -f '%e' -a -o "$out/qsheet.times" "$build/qsheet" --estimate --defaults "$file" >"$out/qsheet.out"
    /usr/bin/time -f '%e' -a -o "$out/wc.times" wc -l "$file" >/dev/null
    i=$((i + 1))
done

median() {
    sort -n "$1" | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'
}
q=$(median "$out/qsheet.times")
w=$(median "$out/wc.times")
echo "huge.txt: $bytes bytes, $(sed -n 's/ total lines//p' "$out/qsheet.out") lines, median of $runs runs each"

awk -v q="$q" -v w="$w" -v bytes="$bytes" 'BEGIN {
    rate = q > 0 ? bytes / q / 1e9 : 0
    share = q > 0 ? w / q : 0
    printf "qsheet --estimate %6.2f s  %5.2f GB/s (target at least 1: %s)\n", q, rate, (rate >= 1 ? "met" : "MISSED")
    printf "wc -l             %6.2f s  qsheet reaches %.2f of its rate (target at least 1/6 = 0.17: %s)\n", \
        w, share, (share >= 1 / 6 ? "met" : "MISSED")
}'
