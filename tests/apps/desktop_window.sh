#!/usr/bin/env bash
# Opens the game in a real window under Xvfb, clicks into it, presses Escape and closes
# it: the clicks and the key must reach the scene and the game must quit cleanly.
set -euo pipefail
selvo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -u
"$SELVO" --data-dir "$WORK/data" --trace-input > "$WORK/out.txt" 2> "$WORK/err.txt" &
game=$!
for _ in $(seq 100); do
  window=$(xdotool search --name '^Selvo$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "${window:-}" ] || { echo "no window"; kill "$game"; exit 1; }
sleep 0.5
xdotool mousemove --window "$window" 240 400 click 1
sleep 0.3
xdotool key --window "$window" Escape
sleep 0.3
kill -TERM "$game"
wait "$game"
DRIVE
chmod +x "$work/drive.sh"

SELVO=$selvo WORK=$work SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 720x1000x24" "$work/drive.sh"

echo "--- what the scene was handed"
cat "$work/out.txt"
grep -q '^touch began 240 400$' "$work/out.txt"
grep -q '^touch ended 240 400$' "$work/out.txt"
grep -q '^key 6 pressed$' "$work/out.txt"
echo "window test passed"
