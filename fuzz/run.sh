#!/usr/bin/env bash
# Builds the fuzz drivers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for the given seconds, starting from its committed corpus.
# New inputs go to build-fuzz/corpus/<driver>/ and failing ones to build-fuzz/findings/<driver>/,
# never into fuzz/corpus/: copy an input that matters there by hand, so that `make test`
# replays it from then on.
# Usage: fuzz/run.sh [seconds per driver] [driver...]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
drivers=${*:-inifile itemlists config conversions tabledatabase restorecheck csvimport}
build=build-fuzz

# The unversioned names follow each release's default clang (14 on bookworm, 19 on trixie).
bash scripts/install-deps.sh clang libclang-rt-dev
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DORDANU_FUZZ=ON $launcher >/dev/null
targets=""
for driver in $drivers; do targets="$targets fuzz_$driver"; done
if ! cmake --build "$build" -j "$(nproc)" --target $targets >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    exit 1
fi

failed=""
for driver in $drivers; do
    corpus="$build/corpus/$driver"
    findings="$build/findings/$driver"
    log="$build/fuzz-$driver.log"
    mkdir -p "$corpus" "$findings"
    echo "== $driver: $seconds s (log: $log)"
    # The first folder receives what is new; the committed corpus is only read.
    # An input that takes more than 10 s counts as a hang.
    if ! "$build/fuzz/fuzz_$driver" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$driver" \
        >"$log" 2>&1; then
        failed="$failed $driver"
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)|Property broken|ERROR:' "$log" || true
done
if [ -n "$failed" ]; then
    echo "Findings in:$failed (inputs under $build/findings/)"
    exit 1
fi
