#!/usr/bin/env bash
# Drives the real window as a player would: from the title into the stage select and
# stage 1, by mouse clicks.
set -euo pipefail
here=$(dirname "$0")
driver=$(mktemp)
trap 'rm -f "$driver"' EXIT
cat > "$driver" <<'DRIVE'
wait_for selvo::TitleScene && sleep 1
# The stage button of the title, then stage 1 at the bottom left of the stage select.
xdotool mousemove --window "$window" 340 380 click 1
wait_for selvo::StageScene && sleep 1
xdotool mousemove --window "$window" 60 740 click 1
wait_for selvo::PlayScene
sleep 0.5
DRIVE
out=$("$here/in_window.sh" "$1" "$driver")
echo "$out"
grep -q '^screen selvo::TitleScene$' <<< "$out"
grep -q '^screen selvo::StageScene$' <<< "$out"
grep -q '^screen selvo::PlayScene$' <<< "$out"
echo "walk passed"
