#!/usr/bin/env bash
# Packs the files of the last chaos run (build/chaos, after `bench/chaos/run.sh 1`) that the checks read
# into run.tar.gz beside this script: the mutation tests of test_checks.py take them as their real run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(cd "$here/../../../build/chaos" && pwd)"
# The files keep their times: a protocol's is when its last line was written.
tar -C "$work" --format=posix --owner=0 --group=0 --sort=name -czf "$here/run.tar.gz" \
  dorvi/runs.json dorvi/plant.record dorvi/протоколы register/runs.json register/plant.record register/протоколы
