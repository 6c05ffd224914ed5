#!/bin/sh
# Runs every test: the normal build, then the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer (leaks checked), then a short run of every fuzz
# target. QS_TEST_QUICK=1 skips the sanitizer pass and the fuzz run.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ "${QS_TEST_QUICK:-0}" != 1 ]; then
    scripts/build.sh build-sanitize -DQS_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
fi
[ "${QS_TEST_QUICK:-0}" = 1 ] || scripts/fuzz-smoke.sh
