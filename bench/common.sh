# bench/common.sh: what the bench scripts share; sourced by them, never run alone.
#
# Sets here (bench/), root (the project), build (BUILD_DIR or build/) and corpus
# (bench/corpus/); bench_setup NAME RUNS sets out (bench/results/NAME/, made) and
# runs (RUNS unless the environment gives RUNS) and stops unless qsheet is built;
# bench_private_preferences gives the run an empty preferences directory (the
# user's saved options play no part), removed at exit.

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

bench_private_preferences() {
    XDG_CONFIG_HOME=$(mktemp -d)
    export XDG_CONFIG_HOME
    trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
}
