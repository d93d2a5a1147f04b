#!/usr/bin/env bash
# Drives the real window under Xvfb as a player would: from the title into the stage
# select and stage 1, by mouse clicks.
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
wait_for() {
  for _ in $(seq 100); do grep -q "^screen $1\$" "$WORK/out.txt" && return 0; sleep 0.1; done
  return 1
}
wait_for selvo::TitleScene && sleep 1
# The stage button of the title, then stage 1 at the bottom left of the stage select.
xdotool mousemove --window "$window" 340 380 click 1
wait_for selvo::StageScene && sleep 1
xdotool mousemove --window "$window" 60 740 click 1
wait_for selvo::PlayScene
sleep 0.5
kill -TERM "$game"
wait "$game"
DRIVE
chmod +x "$work/drive.sh"

SELVO=$selvo WORK=$work SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 720x1000x24" "$work/drive.sh"

echo "--- screens and input"
cat "$work/out.txt"
grep -q '^screen selvo::TitleScene$' "$work/out.txt"
grep -q '^screen selvo::StageScene$' "$work/out.txt"
grep -q '^screen selvo::PlayScene$' "$work/out.txt"
echo "walk passed"
