#!/bin/sh
# Builds the libFuzzer targets with clang in their own tree (build-fuzz) and runs
# each one briefly: first every saved regression input once, then a short fuzzing
# run from its seed corpus and its regressions. Exits non-zero on any finding.
#   QS_FUZZ_SECONDS   seconds of fuzzing per target (default 5)
#   QS_FUZZ_BUILD     build tree (default build-fuzz)
# A finding is saved under BUILD/artifacts/TARGET/; to keep it, copy it to
# fuzz/regressions/TARGET/ together with the fix.
set -eu
cd "$(dirname "$0")/.."
seconds="${QS_FUZZ_SECONDS:-5}"
build="${QS_FUZZ_BUILD:-build-fuzz}"

# Warnings stay errors in the targets themselves; the rest of the tree is held
# to -Werror by the gcc build, so a warning only clang gives does not stop this run.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQS_FUZZ=ON -DQS_WERROR=OFF -DQS_GTK=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

# Longest input per target: measuring and printing need inputs that cross the
# 2048-byte blocks several times; the record of preferences is read to 512 bytes.
max_len_of() {
    case "$1" in
    measure | print_file) echo 20000 ;;
    preferences) echo 1024 ;;
    decimal) echo 256 ;;
    *) echo 4096 ;;
    esac
}

failed=""
for corpus in fuzz/corpus/*/; do
    target=$(basename "$corpus")
    binary="$build/fuzz/fuzz_$target"
    if [ ! -x "$binary" ]; then
        echo "fuzz-smoke: no target for corpus $corpus" >&2
        failed="$failed $target"
        continue
    fi
    regressions="fuzz/regressions/$target"
    artifacts="$build/artifacts/$target"
    work=$(mktemp -d)
    mkdir -p "$artifacts"
    echo "fuzz-smoke: $target" >&2
    status=0
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        "$binary" -artifact_prefix="$artifacts/" "$regressions"/* >"$work.log" 2>&1 || status=$?
    fi
    if [ "$status" -eq 0 ]; then
        set -- "$corpus"
        [ -d "$regressions" ] && set -- "$@" "$regressions"
        "$binary" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" -timeout=20 -rss_limit_mb=4096 \
            -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" "$@" >>"$work.log" 2>&1 || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$work.log" >&2
        failed="$failed $target"
    else
        grep -E '^stat::number_of_executed_units' "$work.log" | sed "s/^/fuzz-smoke: $target /" >&2 || true
    fi
    rm -rf "$work" "$work.log"
done

if [ -n "$failed" ]; then
    echo "fuzz-smoke: findings in:$failed" >&2
    exit 1
fi
echo "fuzz-smoke: no findings" >&2
