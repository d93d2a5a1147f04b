#!/usr/bin/env bash
# Two runs of the resource generator must write byte-identical files.
set -euo pipefail
assetgen=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$assetgen" --out "$work/a"
"$assetgen" --out "$work/b"
diff -r "$work/a" "$work/b"
echo "$(find "$work/a" -type f | wc -l) files, identical"
