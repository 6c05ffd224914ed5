#!/bin/sh
# bench/compare.sh: qsheet against enscript, a2ps and pr + texttopdf, 4-up, side by side; not part of the tests.
#
# Each corpus of SETS (default "mid big 2m": 20,000, 200,000 and 2,000,000 lines,
# bench/common.sh) is printed 4 virtual pages to an A4 sheet, 66 lines each:
#   qsheet   -4 -o FILE.pdf, and -4 -o FILE.ps       (qsheet's own 80 columns)
#   enscript -U4 -L66 -o FILE.ps, then ps2pdf        (its own time and the conversion apart)
#   a2ps     -4 -L66 -o FILE.ps, then ps2pdf
#   pr       -l 66 -w 80 | texttopdf | pdftopdf number-up=4  (the CUPS text filters, one pipe)
# A peer that is not installed is left out (`scripts/install-deps.sh bench` installs
# them all). On the 2m corpus the peers run only when PEERS_2M=1 (they take minutes);
# qsheet runs there for its memory. Every run is timed RUNS times (default 3), in
# turn: the median wall time, the largest peak memory, the output's size and
# sheets are reported, then the ratios against the targets:
#   PDF:        time at most 1/10 of enscript + ps2pdf, and at most enscript's own
#               PostScript time; size at most 0.85 of enscript + ps2pdf's and below
#               every peer's; peak memory within 10% from the smallest to the largest corpus
#   PostScript: time and size at most 1.5 times enscript's
# qpdf --check reads every PDF qsheet wrote, and ghostscript every PostScript file.
set -eu

. "$(dirname "$0")/common.sh"
bench_setup compare 3
sets=${SETS:-mid big 2m}
filters=/usr/lib/cups/filter
bench_private_preferences

have() {
    command -v "$1" >/dev/null 2>&1
}
have_texttopdf() {
    have pr && [ -x "$filters/texttopdf" ] && [ -x "$filters/pdftopdf" ]
}

# measure NAME COMMAND...: runs the command RUNS times; sets wall (median seconds)
# and peak (largest resident set, kB) and keeps the figures in $out/NAME.times.
measure() {
    name=$1
    shift
    : >"$out/$name.times"
    i=0
    while [ $i -lt "$runs" ]; do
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

# via_postscript TOOL COMMAND...: when TOOL is installed (and peers run), times
# COMMAND OUT.ps FILE, then ps2pdf of OUT.ps; sets ps_wall and pdf_wall (the two
# together), empty for what did not run.
via_postscript() {
    tool=$1
    shift
    ps_wall=""
    pdf_wall=""
    [ $peers = 1 ] && have "$tool" || return 0
    measure "$tool-$set" "$@" "$out/$tool-$set.ps" "$file"
    ps_wall=$wall
    row "$tool" PostScript "$out/$tool-$set.ps"
    have ps2pdf || return 0
    measure "$tool-pdf-$set" ps2pdf "$out/$tool-$set.ps" "$out/$tool-$set.pdf"
    pdf_wall=$(awk -v a="$ps_wall" -v b="$wall" 'BEGIN { print a + b }')
    row "$tool" "ps2pdf of it" "$out/$tool-$set.pdf"
}

sheets_of() {
    pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'
}

size_of() {
    stat -c %s "$1"
}

# row TOOL WHAT FILE: prints the figures of the last measure, and of its output FILE.
row() {
    sheets=-
    case $3 in *.pdf) sheets=$(sheets_of "$3") ;; esac
    printf '%-9s %-22s wall %7s s  peak %7s kB  output %10s bytes  sheets %s\n' \
        "$1" "$2" "$wall" "$peak" "$(size_of "$3")" "$sheets"
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'
}

# judge TEXT VALUE LIMIT: prints a ratio against its target.
judge() {
    verdict=$(awk -v value="$2" -v limit="$3" 'BEGIN { print (value != "n/a" && value <= limit) ? "met" : "MISSED" }')
    printf '  %-46s %7s  (target at most %s: %s)\n' "$1" "$2" "$3" "$verdict"
}

# show TEXT VALUE: prints a ratio that has no target.
show() {
    printf '  %-46s %7s\n' "$1" "$2"
}

# check FILE: qpdf --check of a PDF, ghostscript's reading of a PostScript file.
check() {
    case $1 in
    *.pdf) qpdf --check "$1" >"$out/check.txt" 2>&1 && echo "  qpdf --check $(basename "$1"): accepted" ||
        echo "  qpdf --check $(basename "$1"): REFUSED (see $out/check.txt)" ;;
    *.ps) gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage "$1" >"$out/check.txt" 2>&1 &&
        echo "  ghostscript reads $(basename "$1")" || echo "  ghostscript REFUSED $(basename "$1") (see $out/check.txt)" ;;
    esac
}

versions="qsheet $("$build/qsheet" --version | head -n 1 | sed 's/^qsheet (Quiltsheet) //')"
have enscript && versions="$versions, $(enscript --version | head -n 1)"
have a2ps && versions="$versions, $(a2ps --version | head -n 1)"
have_texttopdf && versions="$versions, cups-filters $(dpkg-query -W -f='${Version}' cups-filters 2>/dev/null || echo '?')"
have ps2pdf && versions="$versions, ghostscript $(gs --version)"
echo "$versions"
echo "median of $runs runs each; $(nproc) processors"

first_peak=""
last_peak=""
for set in $sets; do
    bench_corpus "$set"
    file=$corpus/$set.txt
    echo
    echo "$set.txt: $(wc -l <"$file") lines, $(size_of "$file") bytes"
    peers=1
    [ "$set" != 2m ] || [ "${PEERS_2M:-0}" = 1 ] || peers=0

    q_pdf=$out/qsheet-$set.pdf
    measure "qsheet-pdf-$set" "$build/qsheet" -4 -q --defaults -o "$q_pdf" "$file"
    q_pdf_wall=$wall
    [ -n "$first_peak" ] || first_peak=$peak
    last_peak=$peak
    row qsheet PDF "$q_pdf"
    q_ps=$out/qsheet-$set.ps
    measure "qsheet-ps-$set" "$build/qsheet" -4 -q --defaults -o "$q_ps" "$file"
    q_ps_wall=$wall
    row qsheet PostScript "$q_ps"

    via_postscript enscript enscript -q -U4 -L66 --media=A4 -o
    e_wall=$ps_wall
    e_pdf_wall=$pdf_wall
    via_postscript a2ps a2ps -q -4 -L66 --medium=A4 -o
    a_pdf_wall=$pdf_wall
    t_wall=""
    if [ $peers = 1 ] && have_texttopdf; then
        measure "texttopdf-$set" sh -c 'pr -l 66 -w 80 "$1" | "$2/texttopdf" 1 bench bench 1 PageSize=A4 2>/dev/null |
            "$2/pdftopdf" 1 bench bench 1 "number-up=4 PageSize=A4" >"$3" 2>/dev/null' \
            sh "$file" "$filters" "$out/texttopdf-$set.pdf"
        t_wall=$wall
        row pr "texttopdf, pdftopdf" "$out/texttopdf-$set.pdf"
    fi

    if [ -n "$e_pdf_wall" ]; then
        judge "PDF time / (enscript + ps2pdf)" "$(ratio "$q_pdf_wall" "$e_pdf_wall")" 0.10
        judge "PDF size / enscript + ps2pdf's" \
            "$(ratio "$(size_of "$q_pdf")" "$(size_of "$out/enscript-$set.pdf")")" 0.85
    fi
    if [ -n "$e_wall" ]; then
        judge "PDF time / enscript's PostScript" "$(ratio "$q_pdf_wall" "$e_wall")" 1
        judge "PostScript time / enscript's" "$(ratio "$q_ps_wall" "$e_wall")" 1.5
        judge "PostScript size / enscript's" \
            "$(ratio "$(size_of "$q_ps")" "$(size_of "$out/enscript-$set.ps")")" 1.5
    fi
    if [ -n "$a_pdf_wall" ]; then
        show "PDF time / (a2ps + ps2pdf)" "$(ratio "$q_pdf_wall" "$a_pdf_wall")"
        judge "PDF size / a2ps + ps2pdf's" "$(ratio "$(size_of "$q_pdf")" "$(size_of "$out/a2ps-$set.pdf")")" 1
    fi
    if [ -n "$t_wall" ]; then
        show "PDF time / (pr + texttopdf)" "$(ratio "$q_pdf_wall" "$t_wall")"
        judge "PDF size / pr + texttopdf's" \
            "$(ratio "$(size_of "$q_pdf")" "$(size_of "$out/texttopdf-$set.pdf")")" 1
    fi
    check "$q_pdf"
    check "$q_ps"
done

echo
judge "qsheet PDF peak memory, last / first corpus" "$(ratio "$last_peak" "$first_peak")" 1.10
