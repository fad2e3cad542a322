#!/usr/bin/env bash
# Installs the pinned npm packages (package-lock.json) of the OPC UA bridge and of plantsim's OPC UA server
# into their folders' node_modules, unless they are there already for that lock file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for folder in thermodesk/opc/bridge plantsim/opcua/server; do
  dir="$root/$folder"
  if [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then continue; fi
  echo "bootstrap: npm ci in $folder"
  (cd "$dir" && npm ci --omit=dev --no-audit --no-fund --loglevel=error)
done
