#!/usr/bin/env bash
# The fuzz build (clang, libFuzzer, ASan, UBSan) and running its programs. Sourced (after
# tools/common.sh) by ./test for its short run; run as `tools/fuzz.sh [SECONDS]` it is the long
# run: every program at once for SECONDS (default 600), with the inputs each tried.

FUZZ_BUILD=build/fuzz

build_fuzzers() {
    mkdir -p build
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DREMOTEAO_FUZZ=ON >"$FUZZ_BUILD.configure.log" 2>&1 || {
        fail_with_log "$FUZZ_BUILD.configure.log"
        return 1
    }
    cmake --build "$FUZZ_BUILD" --target fuzzers -j "$JOBS"
}

# run_fuzzers SECONDS: runs every program of the fuzz build at once for SECONDS, each on a
# scratch corpus seeded from fuzz/corpus/<name>, and prints one line per program with the
# inputs it tried. Returns non-zero when any program found a fault (its input is kept in
# build/fuzz/runs/<name>/findings/) or did not end in time.
run_fuzzers() {
    local seconds=$1 status=0 runs="$FUZZ_BUILD/runs" name i rc tried
    local names pids=()
    mapfile -t names <"$FUZZ_BUILD/fuzzers.txt"
    rm -rf "$runs"
    for name in "${names[@]}"; do
        mkdir -p "$runs/$name/corpus" "$runs/$name/findings"
        local options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -max_len=256
            -artifact_prefix="$runs/$name/findings/")
        [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
        local corpora=("$runs/$name/corpus") # new inputs go to the first, never to the seeds
        [ -d "fuzz/corpus/$name" ] && corpora+=("fuzz/corpus/$name")
        timeout --kill-after=10 $((seconds + 60)) "$FUZZ_BUILD/fuzzers/$name" "${options[@]}" \
            "${corpora[@]}" >"$runs/$name.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!names[@]}"; do
        name=${names[$i]}
        rc=0
        wait "${pids[$i]}" || rc=$?
        tried=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$name.log" | tail -n 1)
        if [ "$rc" -eq 0 ]; then
            printf '%-16s %10s inputs tried in %ss, no finding\n' "$name" "${tried:-?}" "$seconds"
        else
            printf '%-16s FAILED (exit %s) after %s inputs; log: %s\n' "$name" "$rc" \
                "${tried:-?}" "$runs/$name.log"
            local finding='property broken|^  text:|runtime error|ERROR: [A-Za-z]*Sanitizer|SUMMARY:|Test unit'
            grep -E "$finding" "$runs/$name.log" | head -n 8 || true
            status=1
        fi
    done
    return "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    cd "$(dirname "$0")/.."
    source tools/common.sh
    seconds=${1:-600}
    case "$seconds" in
    '' | *[!0-9]* | 0)
        echo "usage: tools/fuzz.sh [seconds]" >&2
        exit 2
        ;;
    esac
    step "install packages"
    install_missing_packages
    step "build fuzz programs (clang, libFuzzer)"
    build_fuzzers
    step "fuzz every program for ${seconds} s"
    run_fuzzers "$seconds"
fi
