#!/usr/bin/env bash
# The window game's figures under Xvfb: exec to the first presented frame, CPU of a core
# and frames a second in stage play, threads, peak RSS; then a bare SDL window presenting
# once (SDL's default renderer and the software one), the reference for the first frame.
#   window_figures.sh SELVO PROBE_SO BARE_WINDOW RUNS SECONDS [SELVO ARGS...]
set -euo pipefail
selvo=$1
probe=$2
bare=$3
runs=$4
seconds=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
for run in $(seq "$RUNS"); do
  rm -rf "$WORK/data" "$WORK/probe" && mkdir -p "$WORK/probe"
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
  sleep "$SECONDS"
  c1=$(cpu_ticks "$game"); p1=$(cat "$WORK/probe/presented"); t1=$(now_us)
  threads=$(awk '/^Threads/ { print $2 }' "/proc/$game/status")
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
  kill -TERM "$game"; wait "$game" || true
  awk -v f="$first" -v c=$((c1 - c0)) -v p=$((p1 - p0)) -v us=$((t1 - t0)) -v tk="$ticks" \
      -v th="$threads" -v m="$hwm" 'BEGIN {
    printf "run: first frame %.0f ms, CPU %.1f %%, %.2f fps, %d threads, peak RSS %.1f MiB\n",
           f / 1000, 100 * c / tk / (us / 1e6), p / (us / 1e6), th, m / 1024 }'
done
for renderer in default software; do
  for run in $(seq "$RUNS"); do
    start=$(now_us)
    SELVO_PROBE_DIR="$WORK/probe" LD_PRELOAD="$PROBE" "$BARE" "$renderer" > /dev/null 2>&1
    awk -v f=$(( $(cat "$WORK/probe/first-frame-us") - start )) -v r="$renderer" \
      'BEGIN { printf "bare window, %s renderer: first frame %.0f ms\n", r, f / 1000 }'
  done
done
SESSION
chmod +x "$work/session.sh"

SELVO=$selvo PROBE=$probe BARE=$bare WORK=$work RUNS=$runs SECONDS=$seconds SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 720x1000x24" "$work/session.sh" "$@"
