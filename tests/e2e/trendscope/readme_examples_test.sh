#!/usr/bin/env bash
# The README's TrendScope command-line examples, run as a reader would run them and compared with
# what the README shows:
#   readme_examples_test.sh SOURCE_DIR BIN_DIR
# Every "$ command" line of the section's sh blocks runs in a copy of the repository's docs/ folder
# (so that pictures it writes stay there); the lines after it, up to the next command or the block's
# end, are its expected stdout. It must end with 0 and say nothing on stderr. A PNG it writes has the
# size the command asks for (1100x772 unless --size says otherwise).
set -euo pipefail
source_dir="$1"
bin_dir="$(cd "$2" && pwd)"
section="## TrendScope on the command line"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/docs" "$work/docs"
# The offscreen platform wants a private runtime folder, and says so on stderr without one.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" PATH="$bin_dir:$PATH"

failures=0
commands=0

png_size() {  # the width and height in a PNG's header, "WxH"
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(((bytes[0] << 24) + (bytes[1] << 16) + (bytes[2] << 8) + bytes[3]))x$(((bytes[4] << 24) + (bytes[5] << 16) + (bytes[6] << 8) + bytes[7]))"
}

check() {  # command, expected stdout
  local command="$1" expected="$2" out err code=0
  commands=$((commands + 1))
  out="$(cd "$work" && bash -o pipefail -c "$command" 2>"$work/stderr")" || code=$?
  err="$(cat "$work/stderr")"
  if [ "$code" -ne 0 ] || [ -n "$err" ] || [ "$out" != "$expected" ]; then
    failures=$((failures + 1))
    echo "FAIL: \$ $command (exit $code)"
    [ -z "$err" ] || echo "stderr: $err"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out") || true
    return
  fi
  if [[ "$command" =~ --png[[:space:]]+([^[:space:]]+) ]]; then
    local png="$work/${BASH_REMATCH[1]}" size=1100x772
    [[ "$command" =~ --size[[:space:]]+([0-9]+x[0-9]+) ]] && size="${BASH_REMATCH[1]}"
    if [ ! -f "$png" ] || [ "$(png_size "$png")" != "$size" ]; then
      failures=$((failures + 1))
      echo "FAIL: \$ $command: no $size picture"
    fi
  fi
}

in_section=0 in_block=0 command="" expected=""
while IFS= read -r line; do
  if [[ "$line" == "## "* ]]; then
    [ "$line" = "$section" ] && in_section=1 || in_section=0
    continue
  fi
  [ "$in_section" -eq 1 ] || continue
  if [[ "$line" == '```'* ]]; then
    if [ "$in_block" -eq 1 ] && [ -n "$command" ]; then check "$command" "$expected"; fi
    in_block=$((1 - in_block)) command="" expected=""
    continue
  fi
  [ "$in_block" -eq 1 ] || continue
  if [[ "$line" == '$ '* ]]; then
    [ -z "$command" ] || check "$command" "$expected"
    command="${line#\$ }" expected=""
  elif [ -n "$command" ]; then
    expected+="${expected:+$'\n'}$line"
  fi
done <"$source_dir/README.md"

[ "$commands" -gt 0 ] || { echo "FAIL: no examples found under '$section'"; exit 1; }
echo "$commands examples, $failures failed"
[ "$failures" -eq 0 ]
