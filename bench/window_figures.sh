#!/usr/bin/env bash
# The window game's figures under Xvfb: exec to the first presented frame, CPU of a core
# and frames a second in stage play, threads, peak RSS; then a bare SDL window presenting
# once (SDL's default renderer and the software one), the reference for the first frame.
#   window_figures.sh [--reference lbreakout2 PADDLE_FOLLOWER] SELVO PROBE_SO BARE_WINDOW RUNS
#                     SECONDS [SELVO ARGS...]
# With --reference, each run of Selvo is followed by one of LBreakout2 (Debian's lbreakout2,
# the breakout game the window's CPU goal is measured against) in play in the same Xvfb:
# a fresh HOME (its default settings: windowed at 640 x 480, no frame limit), its menu
# driven to "Local Game" / "Start Original Set" by mouse clicks, its ball kept in play by
# paddle_follower. The summary gives per game CPU of a core min / median / max, frames a
# second, threads, peak RSS and the ratio Selvo / LBreakout2 of the CPU medians. Without
# lbreakout2 installed the reference is skipped with a line saying so.
# LBREAKOUT2 names its program where it is not on PATH nor in /usr/games. Everything, the
# X server too, runs on at most 4 cores: WINDOW_FIGURES_CPUS (a taskset list, default 0-3).
set -euo pipefail
reference=""
follower=""
if [ "${1:-}" = "--reference" ]; then
  [ "${2:-}" = "lbreakout2" ] || { echo "window_figures: the only reference is lbreakout2" >&2; exit 2; }
  follower=$3
  shift 3
  reference=${LBREAKOUT2:-$(command -v lbreakout2 || echo /usr/games/lbreakout2)}
  if [ ! -x "$reference" ]; then
    echo "reference lbreakout2: not installed (apt-get install lbreakout2), skipped"
    reference=""
  fi
fi
selvo=$1
probe=$2
bare=$3
runs=$4
seconds=$5
shift 5
cpus=${WINDOW_FIGURES_CPUS:-0-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fb"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
status_of() { awk -v k="$2" '$1 == k ":" { print $2 }' "/proc/$1/status"; }
# CPU % of a core, frames a second, threads, peak RSS MiB: one line per run in FILE.
note_run() { echo "$2 $3 $4 $5" >> "$WORK/$1.runs"; }

selvo_run() {
  rm -rf "$WORK/data" "$WORK/probe" && mkdir -p "$WORK/probe"
  local start game first window c0 c1 p0 p1 t0 t1 threads hwm
  start=$(now_us)
  SELVO_PROBE_DIR="$WORK/probe" LD_PRELOAD="$PROBE" "$SELVO" --data-dir "$WORK/data" \
    --play stage:150 "$@" > /dev/null 2>&1 &
  game=$!
  for _ in $(seq 200); do [ -s "$WORK/probe/first-frame-us" ] && break; sleep 0.02; done
  first=$(( $(cat "$WORK/probe/first-frame-us" 2>/dev/null || echo "$start") - start ))
  sleep 2
  window=$(xdotool search --name '^Selvo$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && xdotool mousemove --window "$window" 240 150 click 1
  sleep 1
  c0=$(cpu_ticks "$game"); p0=$(cat "$WORK/probe/presented"); t0=$(now_us)
  sleep "$PLAY_SECONDS"
  c1=$(cpu_ticks "$game"); p1=$(cat "$WORK/probe/presented"); t1=$(now_us)
  threads=$(status_of "$game" Threads)
  hwm=$(status_of "$game" VmHWM)
  kill -TERM "$game"; wait "$game" || true
  awk -v f="$first" -v c=$((c1 - c0)) -v p=$((p1 - p0)) -v us=$((t1 - t0)) -v tk="$ticks" \
      -v th="$threads" -v m="$hwm" 'BEGIN {
    printf "%.2f %.2f %d %.1f %.0f\n", 100 * c / tk / (us / 1e6), p / (us / 1e6), th, m / 1024, f / 1000 }' \
    > "$WORK/run"
  read -r cpu fps th rss ms < "$WORK/run"
  note_run selvo "$cpu" "$fps" "$th" "$rss"
  echo "selvo run: first frame $ms ms, CPU $cpu %, $fps fps, $th threads, peak RSS $rss MiB"
}

# LBreakout2's window (640 x 480 at its defaults); its menu entries and field, in window pixels.
readonly LB_LOCAL_GAME=(181 270) LB_START_ORIGINAL_SET=(181 279)
readonly LB_FIELD_LEFT=40 LB_FIELD_RIGHT=600 LB_ABOVE_PADDLE_TOP=330 LB_ABOVE_PADDLE_BOTTOM=425
readonly LB_PADDLE_ROW=449

# Starts LBreakout2 with a fresh HOME and waits for its window; sets game and window.
lbreakout2_start() {
  for _ in 1 2 3; do
    rm -rf "${WORK:?}/home" && mkdir -p "$WORK/home"
    HOME="$WORK/home" "$REFERENCE" > "$WORK/lbreakout2.log" 2>&1 &
    game=$!
    for _ in $(seq 100); do
      window=$(xdotool search --name '^LBreakout2$' 2>/dev/null | head -n 1)
      [ -n "$window" ] && return 0
      kill -0 "$game" 2> /dev/null || break
      sleep 0.05
    done
    # It gives up now and then on opening the display; another try does it.
    kill -TERM "$game" 2> /dev/null; wait "$game" 2> /dev/null || true
  done
  return 1
}

lbreakout2_run() {
  local game window X Y WIDTH HEIGHT c0 c1 t0 t1 threads hwm fps
  if ! lbreakout2_start; then
    echo "lbreakout2 run: did not open its window: $(tail -n 1 "$WORK/lbreakout2.log")"
    return
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  sleep 1.5
  xdotool mousemove --window "$window" "${LB_LOCAL_GAME[@]}" click 1
  sleep 0.7
  xdotool mousemove --window "$window" "${LB_START_ORIGINAL_SET[@]}" click 1
  sleep 1.5
  "$FOLLOWER" "$WORK/fb/Xvfb_screen0" $((X + LB_FIELD_LEFT)) $((Y + LB_ABOVE_PADDLE_TOP)) \
    $((X + LB_FIELD_RIGHT)) $((Y + LB_ABOVE_PADDLE_BOTTOM)) $((Y + LB_PADDLE_ROW)) \
    $((PLAY_SECONDS + 2)) 2> "$WORK/follower.log" | xdotool - &
  local follow=$!
  sleep 1
  c0=$(cpu_ticks "$game"); t0=$(now_us)
  sleep "$PLAY_SECONDS"
  c1=$(cpu_ticks "$game"); t1=$(now_us)
  threads=$(status_of "$game" Threads)
  hwm=$(status_of "$game" VmHWM)
  wait "$follow" || true
  kill -TERM "$game"; wait "$game" || true
  # Its own count at exit, over the whole game (the level's start included).
  fps=$(sed -n 's/.*-> FPS: \([0-9.]*\).*/\1/p' "$WORK/lbreakout2.log")
  awk -v c=$((c1 - c0)) -v us=$((t1 - t0)) -v tk="$ticks" -v th="$threads" -v m="$hwm" 'BEGIN {
    printf "%.2f %d %.1f\n", 100 * c / tk / (us / 1e6), th, m / 1024 }' > "$WORK/run"
  read -r cpu th rss < "$WORK/run"
  note_run lbreakout2 "$cpu" "${fps:-0}" "$th" "$rss"
  echo "lbreakout2 run: ${WIDTH}x${HEIGHT} window, CPU $cpu %, ${fps:-?} fps, $th threads," \
    "peak RSS $rss MiB; $(cat "$WORK/follower.log")"
}

# min / median / max of column N of FILE.
spread() {
  cut -d ' ' -f "$2" "$1" | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s / %s / %s", v[1], m, v[NR] }'
}
median() { spread "$1" "$2" | awk -F ' / ' '{ print $2 }'; }

summary() {
  [ -s "$WORK/$1.runs" ] || return
  echo "$1 ($(wc -l < "$WORK/$1.runs") runs, min / median / max): CPU $(spread "$WORK/$1.runs" 1) %" \
    "of a core, $(spread "$WORK/$1.runs" 2) fps, $(spread "$WORK/$1.runs" 3) threads," \
    "peak RSS $(spread "$WORK/$1.runs" 4) MiB"
}

for _ in $(seq "$RUNS"); do
  selvo_run "$@"
  [ -n "$REFERENCE" ] && lbreakout2_run
done
summary selvo
summary lbreakout2
if [ -s "$WORK/lbreakout2.runs" ]; then
  awk -v s="$(median "$WORK/selvo.runs" 1)" -v l="$(median "$WORK/lbreakout2.runs" 1)" \
      -v sm="$(median "$WORK/selvo.runs" 4)" -v lm="$(median "$WORK/lbreakout2.runs" 4)" 'BEGIN {
    printf "ratio selvo / lbreakout2: CPU %.2f (goal <= 0.5), peak RSS %.2f (goal <= 1)\n",
           (l > 0 ? s / l : 0), (lm > 0 ? sm / lm : 0) }'
fi
for renderer in default software; do
  for _ in $(seq "$RUNS"); do
    start=$(now_us)
    SELVO_PROBE_DIR="$WORK/probe" LD_PRELOAD="$PROBE" "$BARE" "$renderer" > /dev/null 2>&1
    awk -v f=$(( $(cat "$WORK/probe/first-frame-us") - start )) -v r="$renderer" \
      'BEGIN { printf "bare window, %s renderer: first frame %.0f ms\n", r, f / 1000 }'
  done
done
SESSION
chmod +x "$work/session.sh"

SELVO=$selvo PROBE=$probe BARE=$bare WORK=$work RUNS=$runs PLAY_SECONDS=$seconds \
  REFERENCE=$reference FOLLOWER=$follower SDL_AUDIODRIVER=dummy \
  taskset -c "$cpus" xvfb-run -a -s "-screen 0 720x1000x24 -fbdir $work/fb" "$work/session.sh" "$@"
