#!/bin/sh
# bench/utf8.sh: what text of many scripts costs against its ASCII twin; not part of the tests.
#
# Makes two pairs of corpora in bench/corpus/ (deterministic, on first use), each
# 100,000 numbered lines of three phrases and an ASCII twin of it, the same lines
# with every character an ASCII letter of the same columns (x, or ww for a wide
# one): the same pages and the same line breaks.
#   utf8-plain.txt   Greek, Cyrillic, CJK, Korean, accented Latin, emoji and box
#                    drawing: text drawn from the advance table, as most UTF-8 is
#   utf8.txt         those and Hebrew, Arabic and Latin with combining marks (NFD),
#                    which are shaped (HarfBuzz, FriBidi): about 3 lines in 4
# Prints each 4-up with captions, in a monospaced face (in a proportional one x and
# ww are not as wide as the letters they stand for, and the twin would break its
# lines elsewhere), to PDF and to PostScript, RUNS times in turn
# (default 3), and reports the median wall and processor times and the ratios to
# the twins. Target: a UTF-8 job, plain or shaped, takes at most 1.5 times the
# processor time and the wall time of its ASCII twin.
# With BASELINE=path/to/another/qsheet the corpus big.txt (common.sh: mostly ASCII,
# some Latin UTF-8) is also timed with both, to PDF and to PostScript, to show
# that such text did not get slower.
set -eu

. "$(dirname "$0")/common.sh"
bench_setup utf8 3
bench_timer
mkdir -p "$corpus"

# generate_twins NAME FIRST_SHAPED: NAME.txt and NAME-ascii.txt from the phrases
# before FIRST_SHAPED (the plain ones) or all of them.
generate_twins() {
    awk -v utf8="$corpus/$1.txt" -v ascii="$corpus/$1-ascii.txt" -v only="$2" 'BEGIN {
        n = 0
        p[n] = "Καλημέρα κόσμε";                 t[n++] = "xxxxxxxx xxxxx"
        p[n] = "Съешь же ещё этих";              t[n++] = "xxxxx xx xxx xxxx"
        p[n] = "日本語の文章を印刷する";         t[n++] = "wwwwwwwwwwwwwwwwwwwwww"
        p[n] = "東京 大阪 名古屋";               t[n++] = "wwww wwww wwwwww"
        p[n] = "café naïve Ångström";            t[n++] = "xxxx xxxxx xxxxxxxx"
        p[n] = "😀 🎉 ☕";                        t[n++] = "ww ww ww"
        p[n] = "┌──┬──┐ │ab│cd│";                t[n++] = "xxxxxxx xxxxxxx"
        p[n] = "한국어 문장";                    t[n++] = "wwwwww wwww"
        p[n] = "Ελληνικά και русский";           t[n++] = "xxxxxxxx xxx xxxxxxx"
        p[n] = "שלום עולם";                      t[n++] = "xxxx xxxx"
        p[n] = "גרסה 2.5 של התוכנה";             t[n++] = "xxxx xxx xx xxxxxx"
        p[n] = "السلام عليكم";                   t[n++] = "xxxxxx xxxxx"
        p[n] = "مرحبا بكم";                      t[n++] = "xxxxx xxx"
        p[n] = "cafe\314\201 nai\314\210ve";    t[n++] = "xxxx xxxxx"
        if (only > 0) n = only
        seed = 4242
        for (i = 1; i <= 100000; i++) {
            line = i ":"; twin = i ":"
            for (j = 0; j < 3; j++) {
                seed = (seed * 1103515245 + 12345) % 2147483648
                k = int(seed / 65536) % n
                line = line " " p[k]; twin = twin " " t[k]
            }
            print line > utf8
            print twin > ascii
        }
    }'
}

[ -f "$corpus/utf8-plain-ascii.txt" ] || generate_twins utf8-plain 9
[ -f "$corpus/utf8-ascii.txt" ] || generate_twins utf8 0
bench_private_preferences

median() {
    sort -n "$1" | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'
}

# time_job LABEL QSHEET FILE OUTPUT: the median wall time and the median processor
# time (user and system, steadier on a busy machine) of RUNS jobs, as "wall cpu".
time_job() {
    : >"$out/$1.times"
    i=0
    while [ $i -lt "$runs" ]; do
        "$timer" "$out/$1.times" "$2" -4 --captions --font "DejaVu Sans Mono" -q -o "$out/$4" "$3" >/dev/null
        i=$((i + 1))
    done
    awk '{ print $1 }' "$out/$1.times" >"$out/$1.wall"
    awk '{ print $2 + $3 }' "$out/$1.times" >"$out/$1.cpu"
    echo "$(median "$out/$1.wall") $(median "$out/$1.cpu")"
}

for set in utf8-plain utf8; do
    for kind in pdf ps; do
        u=$(time_job "$set-$kind" "$build/qsheet" "$corpus/$set.txt" "$set.$kind")
        a=$(time_job "$set-ascii-$kind" "$build/qsheet" "$corpus/$set-ascii.txt" "$set-ascii.$kind")
        echo "$u $a" | awk -v kind="$kind" -v set="$set" '{
            wall = $3 > 0 ? $1 / $3 : 0
            cpu = $4 > 0 ? $2 / $4 : 0
            verdict = cpu <= 1.5 && wall <= 1.5 ? " (target at most 1.5: met)" : " (target at most 1.5: MISSED)"
            printf "%-10s %-3s wall %6.3f s / twin %6.3f s = %.2f   cpu %6.3f s / twin %6.3f s = %.2f%s\n", \
                set, kind, $1, $3, wall, $2, $4, cpu, verdict
        }'
    done
done

if [ -n "${BASELINE:-}" ]; then
    bench_corpus big
    for kind in pdf ps; do
        b=$(time_job "big-baseline-$kind" "$BASELINE" "$corpus/big.txt" "big-baseline.$kind")
        n=$(time_job "big-$kind" "$build/qsheet" "$corpus/big.txt" "big.$kind")
        echo "$n $b" | awk -v kind="$kind" '{
            printf "big.txt    %-3s wall %6.3f s / baseline %6.3f s = %.2f   cpu %6.3f s / baseline %6.3f s = %.2f\n", \
                kind, $1, $3, ($3 > 0 ? $1 / $3 : 0), $2, $4, ($4 > 0 ? $2 / $4 : 0)
        }'
    done
fi
