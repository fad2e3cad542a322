#!/usr/bin/env bash
# Installs the pinned npm packages (package-lock.json) of the OPC UA bridge and of plantsim's OPC UA server
# into their folders' node_modules, unless they are there already for that lock file. The bootstrap and
# the build run it; `cmake --install` and the Debian package carry the result.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for folder in thermodesk/opc/bridge plantsim/opcua/server; do
  dir="$root/$folder"
  if [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then continue; fi
  if ! command -v npm >/dev/null; then
    echo "npm-packages: npm is missing (Debian packages nodejs and npm: ./scripts/bootstrap.sh installs them)" >&2
    exit 1
  fi
  echo "npm-packages: npm ci in $folder"
  (cd "$dir" && npm ci --omit=dev --no-audit --no-fund --loglevel=error)
done
