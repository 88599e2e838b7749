#!/usr/bin/env bash
# Sets everything up and converts the bundled example presentation.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build/example
build/bin/kestro --assign Showcase=examples/showcase -o build/example/showcase.lvs examples/showcase/showcase.scala
echo "Converted examples/showcase/showcase.scala into build/example/showcase.lvs:"
sed -n '/^Label(STARTSCRIPT)/,/^; END/p' build/example/showcase.lvs
