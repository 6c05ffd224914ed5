#!/bin/sh
# bench/compare.sh: qsheet against enscript, a2ps and paps, 4-up to PDF; not part of the tests.
#
# Uses the corpus of bench/run.sh (made by it when missing): big.txt of 200,000
# lines, and mid.txt, its first 20,000 lines. Each tool prints each file 4 virtual
# pages to a sheet:
#   qsheet   -4 -o FILE.pdf                      (PDF directly)
#   enscript -U4 -o FILE.ps, then ps2pdf         (its own time and the conversion apart)
#   a2ps     -4 -o FILE.ps, then ps2pdf
#   paps     > FILE.ps, psnup -4, then ps2pdf    (paps has no N-up of its own)
# and reports the median wall time of RUNS runs (default 3), the peak memory, the
# output's size and sheets, the ratios against the targets, and the peers' versions.
# ps2pdf of paps's PostScript (every glyph an outline) takes minutes: it runs once,
# on mid.txt only, unless PAPS_BIG=1.
# The peers are installed here (apt-get) when missing; the tests never need them.
set -eu

. "$(dirname "$0")/common.sh"
bench_setup compare 3

missing=""
for tool in enscript:enscript a2ps:a2ps paps:paps psnup:psutils ps2pdf:ghostscript; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "compare.sh: installing$missing" >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing >&2
fi

[ -f "$corpus/big.txt" ] || sh "$here/run.sh" >/dev/null
[ -f "$corpus/mid.txt" ] || head -n 20000 "$corpus/big.txt" >"$corpus/mid.txt"

bench_private_preferences

# measure NAME COMMAND...: runs the command RUNS times; sets wall (median seconds)
# and peak (largest resident set, kB) and keeps the figures in $out/NAME.times.
measure() {
    measure_times "$runs" "$@"
}

# measure_times COUNT NAME COMMAND...: the same, COUNT times.
measure_times() {
    count=$1
    name=$2
    shift 2
    : >"$out/$name.times"
    i=0
    while [ $i -lt "$count" ]; do
        /usr/bin/time -f '%e %M' -o "$out/$name.time1" "$@" >/dev/null 2>"$out/$name.err" || {
            echo "compare.sh: $name failed:" >&2
            cat "$out/$name.err" >&2
            exit 1
        }
        cat "$out/$name.time1" >>"$out/$name.times"
        i=$((i + 1))
    done
    wall=$(sort -n "$out/$name.times" | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }')
    peak=$(awk '$2 > m { m = $2 } END { print m }' "$out/$name.times")
}

sheets_of() {
    pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'
}

size_of() {
    stat -c %s "$1"
}

row() {
    printf '%-8s %-22s wall %8s s  peak %8s kB  output %10s bytes  sheets %s\n' "$1" "$2" "$3" "$4" "$5" "$6"
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'
}

verdict() {
    awk -v value="$1" -v limit="$2" 'BEGIN { print (value <= limit) ? "met" : "MISSED" }'
}

echo "qsheet $("$build/qsheet" --version | head -n 1 | sed 's/^qsheet (Quiltsheet) //')," \
    "$(enscript --version | head -n 1)," \
    "$(a2ps --version | head -n 1)," \
    "paps $(dpkg-query -W -f='${Version}' paps 2>/dev/null || echo '?')," \
    "psnup $(dpkg-query -W -f='${Version}' psutils 2>/dev/null || echo '?')," \
    "ghostscript $(gs --version)"
echo "median of $runs runs each"

for set in mid big; do
    file=$corpus/$set.txt
    lines=$(wc -l <"$file")
    echo
    echo "$set.txt: $lines lines"

    measure "qsheet-$set" "$build/qsheet" -4 -q --defaults -o "$out/qsheet-$set.pdf" "$file"
    q_wall=$wall
    eval "q_peak_$set=\$peak"
    row qsheet "PDF" "$wall" "$peak" "$(size_of "$out/qsheet-$set.pdf")" "$(sheets_of "$out/qsheet-$set.pdf")"

    measure "enscript-$set" enscript -q -U4 -o "$out/enscript-$set.ps" "$file"
    e_wall=$wall
    row enscript "PostScript" "$wall" "$peak" "$(size_of "$out/enscript-$set.ps")" "-"
    measure "enscript-pdf-$set" ps2pdf "$out/enscript-$set.ps" "$out/enscript-$set.pdf"
    e_pdf_wall=$wall
    row enscript "ps2pdf of it" "$wall" "$peak" "$(size_of "$out/enscript-$set.pdf")" "$(sheets_of "$out/enscript-$set.pdf")"

    measure "a2ps-$set" a2ps -q -4 -o "$out/a2ps-$set.ps" "$file"
    row a2ps "PostScript" "$wall" "$peak" "$(size_of "$out/a2ps-$set.ps")" "-"
    measure "a2ps-pdf-$set" ps2pdf "$out/a2ps-$set.ps" "$out/a2ps-$set.pdf"
    row a2ps "ps2pdf of it" "$wall" "$peak" "$(size_of "$out/a2ps-$set.pdf")" "$(sheets_of "$out/a2ps-$set.pdf")"

    measure "paps-$set" sh -c 'exec paps "$1" >"$2"' paps "$file" "$out/paps-$set.ps"
    row paps "PostScript" "$wall" "$peak" "$(size_of "$out/paps-$set.ps")" "-"
    measure "psnup-$set" psnup -q -4 "$out/paps-$set.ps" "$out/paps-4up-$set.ps"
    row paps "psnup -4 of it" "$wall" "$peak" "$(size_of "$out/paps-4up-$set.ps")" "-"
    if [ "$set" = mid ] || [ "${PAPS_BIG:-0}" = 1 ]; then
        measure_times 1 "paps-pdf-$set" ps2pdf "$out/paps-4up-$set.ps" "$out/paps-$set.pdf"
        row paps "ps2pdf of it (1 run)" "$wall" "$peak" "$(size_of "$out/paps-$set.pdf")" \
            "$(sheets_of "$out/paps-$set.pdf")"
    else
        echo "paps     ps2pdf of it: not run (minutes; PAPS_BIG=1 runs it)"
    fi

    both=$(awk -v a="$e_wall" -v b="$e_pdf_wall" 'BEGIN { print a + b }')
    r1=$(ratio "$q_wall" "$both")
    r2=$(ratio "$q_wall" "$e_wall")
    r3=$(ratio "$(size_of "$out/qsheet-$set.pdf")" "$(size_of "$out/enscript-$set.pdf")")
    echo "qsheet time / (enscript + ps2pdf) = $r1 (target at most 0.25: $(verdict "$r1" 0.25))"
    echo "qsheet time / enscript PostScript  = $r2 (target at most 2: $(verdict "$r2" 2))"
    echo "qsheet PDF size / enscript PDF size = $r3 (target at most 0.5: $(verdict "$r3" 0.5))"
done

growth=$(ratio "$q_peak_big" "$q_peak_mid")
echo
echo "qsheet peak memory, 200,000 / 20,000 lines = $growth (target at most 1.10: $(verdict "$growth" 1.10))"
