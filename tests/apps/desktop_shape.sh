#!/usr/bin/env bash
# Resizes the real window to shapes other than the game's and reads Xvfb's framebuffer:
# the picture must keep its 3:5 shape, centred between black bars, a press must land on
# the design point under the pointer, a press on a bar must reach nothing, and a click
# on the title's stage button must open the stage select. Both renderers.
#   desktop_shape.sh SELVO [RENDERER...]
set -euo pipefail
selvo=$1
shift
renderers=${*:-software accelerated}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
fail() {
  echo "FAIL ($RENDERER): $*"
  cat "$WORK/out.txt"
  kill -TERM "$game" 2>/dev/null
  exit 1
}
# The title takes a press's start for itself; its end still reaches the trace.
touches() { grep -cE '^touch (began|ended)' "$WORK/out.txt" || true; }

"$SELVO" --data-dir "$WORK/data-$RENDERER" --renderer "$RENDERER" --trace-input \
  > "$WORK/out.txt" 2> "$WORK/err.txt" &
game=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Selvo$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window"
for _ in $(seq 100); do grep -q '^screen selvo::TitleScene$' "$WORK/out.txt" && break; sleep 0.1; done
grep -q '^screen selvo::TitleScene$' "$WORK/out.txt" || fail "no title"
# The title slides in; presses count once it stands.
sleep 1
xdotool windowmove "$window" 0 0

# Window size, the picture expected in it (x y w h), a pixel on a bar ("-" for none).
while read -r ww wh px py pw ph bx by; do
  xdotool windowsize "$window" "$ww" "$wh"
  picture=
  for _ in $(seq 30); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    picture=$("$HERE/window_picture.py" "$WORK/fb-$RENDERER/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT")
    [ "$WIDTH $HEIGHT" = "$ww $wh" ] && read -r _ gx gy gw gh <<< "$picture" &&
      [ $(( (gx-px)*(gx-px) <= 1 && (gy-py)*(gy-py) <= 1 && (gw-pw)*(gw-pw) <= 1 &&
            (gh-ph)*(gh-ph) <= 1 )) = 1 ] && break
    picture="$picture (window $WIDTH x $HEIGHT)"
    sleep 0.1
  done
  echo "$RENDERER ${ww}x$wh: $picture"
  [[ $picture == "picture "* && $picture != *window* ]] ||
    fail "${ww}x$wh shows $picture, not $px $py $pw $ph"

  if [ "$bx" != - ]; then
    before=$(touches)
    xdotool mousemove --window "$window" "$bx" "$by" click 1
    sleep 0.3
    [ "$(touches)" = "$before" ] || fail "a press on the bar at $bx $by reached the scene"
  fi
  # Design (40, 40) lands on whole pixels at every scale here (0.625, 1, 1.125).
  read -r cx cy <<< "$(awk -v x="$px" -v y="$py" -v s="$(awk -v w="$pw" 'BEGIN{print w/480}')" \
    'BEGIN{printf "%d %d", x + 40 * s, y + 760 * s}')"
  before=$(touches)
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  for _ in $(seq 20); do [ "$(touches)" != "$before" ] && break; sleep 0.1; done
  last=$(grep -E '^touch (began|ended)' "$WORK/out.txt" | tail -n 1 || true)
  [ "$(touches)" != "$before" ] && [ "${last#touch * }" = "40 40" ] ||
    fail "${ww}x$wh: a press at $cx $cy gave '${last:-nothing}', not design 40 40"
done <<'SIZES'
480 800 0 0 480 800 - -
300 800 0 150 300 500 150 75
640 800 80 0 480 800 40 400
1200 900 330 0 540 900 100 450
SIZES

# The title's stage button, design (344, 424), in the 1200 x 900 window.
xdotool mousemove --window "$window" 717 423 click 1
for _ in $(seq 50); do grep -q '^screen selvo::StageScene$' "$WORK/out.txt" && break; sleep 0.1; done
grep -q '^screen selvo::StageScene$' "$WORK/out.txt" || fail "the stage button did not open the stage select"
kill -TERM "$game"
wait "$game"
echo "$RENDERER passed"
SESSION
chmod +x "$work/session.sh"

for renderer in $renderers; do
  # A server of its own per run: one shutting down removes its framebuffer file.
  mkdir -p "$work/fb-$renderer"
  SELVO=$selvo WORK=$work HERE=$here RENDERER=$renderer SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1300x1000x24 -fbdir $work/fb-$renderer" "$work/session.sh"
done
echo "shape test passed"
