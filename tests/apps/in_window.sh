#!/usr/bin/env bash
# Runs the game in a real window under Xvfb with --trace-input, hands the window to a
# driver (a script sourced with $window set, and wait_for SCREEN to wait for a screen),
# quits the game with SIGTERM and prints what the game traced.
#   in_window.sh SELVO DRIVER
set -euo pipefail
selvo=$1
driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" <<'SESSION'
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
source "$DRIVER"
kill -TERM "$game"
wait "$game"
SESSION
chmod +x "$work/session.sh"

SELVO=$selvo WORK=$work DRIVER=$driver SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 720x1000x24" "$work/session.sh"
cat "$work/out.txt"
