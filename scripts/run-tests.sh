#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build, the
# sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, leaks) and,
# when the fuzz targets exist, a short fuzz pass of each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

echo "== Tests"
(cd build && ctest --output-on-failure -j"$(nproc)")

echo "== Tests under sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRO_SANITIZE=ON -DKESTRO_PREFS=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"
(cd build-sanitize && ctest --output-on-failure -j"$(nproc)")

if [ -f tests/fuzz/CMakeLists.txt ]; then
    echo "== Fuzzing"
    scripts/fuzz.sh "${KESTRO_FUZZ_SECONDS:-60}"
fi
