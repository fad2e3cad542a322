#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository differs from the project's .clang-format;
# with --fix, formats them in place instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
formatter="$(command -v clang-format-14 || command -v clang-format || true)"
[ -n "$formatter" ] || { echo "check-format: clang-format is missing (Debian package clang-format-14)" >&2; exit 1; }
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" -i
  exit 0
fi
differ="$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)"
if [ -n "$differ" ]; then
  echo "check-format: these files differ from .clang-format (scripts/check-format.sh --fix formats them):" >&2
  echo "$differ" >&2
  exit 1
fi
echo "check-format: ${#files[@]} sources as .clang-format says"
