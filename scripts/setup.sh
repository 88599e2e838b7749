#!/usr/bin/env bash
# Installs what Kestro needs on Debian 12 and builds it into build/.
# Usage: scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config git libgtest-dev libgmock-dev libbenchmark-dev
          libstb-dev qt6-base-dev fonts-dejavu-core clang libclang-rt-14-dev
          dpkg-dev help2man man-db lintian
          liblhasa-dev lhasa unadf xdms)
missing=()
for package in "${packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "Building into build/ (log: build/build.log)"
if ! cmake --build build -j"$(nproc)" >build/build.log 2>&1; then
    tail -n 40 build/build.log
    exit 1
fi
