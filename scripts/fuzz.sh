#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(conversion options iff_probe token_reader)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKESTRO_FUZZ=ON -DKESTRO_TESTS=OFF -DKESTRO_PREFS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}") >build-fuzz/build.log 2>&1 || { tail -n 40 build-fuzz/build.log; exit 1; }

# Absolute paths: the conversion target works inside a scratch folder.
top=$PWD
mkdir -p build-fuzz/artifacts
# Only what this run finds counts: a crash kept from an earlier run has its
# input saved among the seeds once it is mended.
rm -f build-fuzz/artifacts/*
for target in "${targets[@]}"; do
    corpus=$top/build-fuzz/corpus/$target
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds}s"
    dictionary=()
    [ -f "tests/fuzz/$target.dict" ] && dictionary=(-dict="$top/tests/fuzz/$target.dict")
    build-fuzz/bin/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$top/build-fuzz/artifacts/" "${dictionary[@]}" "$corpus" "$top/tests/fuzz/seeds/$target" \
        2>&1 | grep -E '^(#[0-9]+ +DONE|Done|==|SUMMARY|ERROR)|stat::' || true
    # A crash leaves an artifact; fail the run then.
    if ls build-fuzz/artifacts/* >/dev/null 2>&1; then
        echo "fuzz_$target found a failure:"; ls build-fuzz/artifacts/
        exit 1
    fi
done
