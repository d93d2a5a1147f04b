#!/usr/bin/env bash
# Opens the game in a real window, clicks into it, presses Escape and closes it: the clicks
# and the key must reach the scene and the game must quit cleanly.
set -euo pipefail
here=$(dirname "$0")
driver=$(mktemp)
trap 'rm -f "$driver"' EXIT
cat > "$driver" <<'DRIVE'
sleep 0.5
xdotool mousemove --window "$window" 240 400 click 1
sleep 0.3
xdotool key --window "$window" Escape
sleep 0.3
DRIVE
out=$("$here/in_window.sh" "$1" "$driver")
echo "$out"
grep -q '^touch began 240 400$' <<< "$out"
grep -q '^touch ended 240 400$' <<< "$out"
grep -q '^key 6 pressed$' <<< "$out"
echo "window test passed"
