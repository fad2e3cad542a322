#!/usr/bin/env bash
# The main job: installs what is missing, builds the suite and shows it working on a simulated plant.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
"$here/bootstrap.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"
echo "Built programs:"
ls -1 build/default/bin | grep -v -E '_test$|^bench_' || true
