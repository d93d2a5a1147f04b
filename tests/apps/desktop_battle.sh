#!/usr/bin/env bash
# A battle in the real window against the service the window starts itself. Under Xvfb,
# with a home and data folders of its own and no options, the window's Battle button signs
# in and finds a match with a selvo-sim bot started here; the battle screen must name both
# players and, once the sim has won, show that result. The title's Rankings button must
# then open a signed page (caught by a stand-in xdg-open) on which a headless Chromium
# shows the sim's win. What the window shows is read from its screen report
# (SELVO_SCREEN_REPORT), which holds the texts of the labels it draws.
#   desktop_battle.sh SELVO SELVO_SIM SELVO_PLAYD
set -euo pipefail

# The window's default service port: the test fails rather than use someone else's service.
readonly port=27800
readonly sim_name=SimRival
# Simulated seconds per wall second for the sim. The window takes one room event per
# frame or two, so a faster sim floods it and the sim's pings go unanswered.
readonly pace=3

# Design points (480 x 800, origin lower left) as window pixels (origin upper left).
readonly battle_button=(240 550)
readonly rankings_button=(340 665)
readonly result_menu_button=(120 654)
readonly popup_ok_button=(240 675)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every process whose command line holds the service data folder after --data: the
# service the window started (it outlives the window by design).
service_pids() {
  local proc args i
  for proc in /proc/[0-9]*; do
    { mapfile -d '' -t args < "$proc/cmdline"; } 2> /dev/null || continue
    for ((i = 1; i < ${#args[@]}; i++)); do
      if [ "${args[i - 1]}" = --data ] && [ "${args[i]}" = "$SERVICE_DATA" ]; then
        echo "${proc#/proc/}"
      fi
    done
  done
}

# Whether a service can listen on the port now, tried with the service itself: a client's
# connection that went out from that port blocks it for a minute after it closed, even
# with nothing listening there.
port_can_be_bound() {
  local probe=$work/probe out
  mkdir -p "$probe"
  "$PLAYD" --listen "127.0.0.1:$port" --data "$probe" > "$probe/out" 2> "$probe/log" &
  local pid=$!
  for _ in $(seq 50); do
    out=$(head -n 1 "$probe/out")
    if [ -n "$out" ] || ! kill -0 "$pid" 2> /dev/null; then break; fi
    sleep 0.1
  done
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  [[ $out == listening* ]]
}

# TERM, then KILL after five seconds; for processes that are not our children.
stop_pid() {
  kill -TERM "$1" 2> /dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2> /dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2> /dev/null || true
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false at the deadline.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# The driven part, run inside the X display; what it reads of the window is its report.
shows() { grep -qxF -- "$1" "$screen_report" 2> /dev/null; }
report() { cat "$screen_report" 2> /dev/null; }
# The texts right after the opponent's name: the win and lose counts of the HUD, in the
# order my wins, the opponent's wins, my losses, the opponent's losses.
hud_counts() { grep -A4 -xF "text $sim_name" "$screen_report" 2> /dev/null | tail -n 4 | tr '\n' ' '; }
shows_loss() { [ "$(hud_counts)" = "text 0 text 1 text 1 text 0 " ]; }
on_title() { shows "screen selvo::TitleScene"; }
battle_named() { shows "screen selvo::PlayScene" && shows "text Me" && shows "text $sim_name"; }
find_window() { window=$(xdotool search --name '^Selvo$' 2> /dev/null | head -n 1) && [ -n "$window" ]; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
sim_ended() { ! kill -0 "$sim_pid" 2> /dev/null; }
has_service() { [ -n "$(service_pids)" ]; }
page_opened() { [ -s "$WORK/opened" ]; }
stop_session() {
  local pid
  for pid in $sim_pid $window_pid; do stop_pid "$pid"; done
  wait 2> /dev/null || true
}

session() {
  local started=$SECONDS
  step() { echo "$((SECONDS - started)) s: $*"; }
  window=""
  window_pid=""
  sim_pid=""
  trap stop_session EXIT

  SELVO_SCREEN_REPORT=$screen_report "$SELVO" > "$WORK/window.log" 2>&1 &
  window_pid=$!
  echo "$window_pid $SELVO" >> "$WORK/started"
  wait_until 10 find_window || fail "no window"
  wait_until 20 on_title || fail "the title never came: $(report)"
  sleep 1

  click "${battle_button[@]}"
  if ! wait_until 15 shows "signed-in yes"; then
    if grep -q "cannot listen" "$SERVICE_DATA/playd.log" 2> /dev/null; then
      fail "port $port was taken after the test started: $(cat "$SERVICE_DATA/playd.log")"
    fi
    fail "Battle did not sign in: $(report)"
  fi
  step "signed in"
  has_service || fail "the window started no service in $SERVICE_DATA"
  [ "$(stat -c %a "$WORK/data/selvo/playd-credentials.json")" = 600 ] ||
    fail "the credential file is missing or readable by others"

  SDL_VIDEODRIVER=dummy "$SIM" --play battle --bot --service "127.0.0.1:$port" \
    --name "$sim_name" --pace "$pace" --seconds 300 --report --data-dir "$WORK/sim" \
    > "$WORK/sim.json" 2> "$WORK/sim.log" &
  sim_pid=$!
  echo "$sim_pid $SIM" >> "$WORK/started"
  wait_until 20 battle_named || fail "the battle screen does not name both players: $(report)"
  step "the battle screen names Me and $sim_name"

  wait_until 60 sim_ended || fail "the sim did not finish its battle: $(tail -n 5 "$WORK/sim.log")"
  wait "$sim_pid" || fail "the sim failed: $(tail -n 5 "$WORK/sim.log")"
  sim_pid=""
  grep -q '"outcome" : "won"' "$WORK/sim.json" || fail "the sim did not win: $(cat "$WORK/sim.json")"
  step "the sim won"
  wait_until 10 shows_loss || fail "the window does not show the sim's win: $(report)"
  step "the window shows the loss"

  # Back to the title by the result's menu button; once the sim's session has lapsed the
  # window reports the opponent gone in a popup over it, whose OK leaves as well.
  click "${result_menu_button[@]}"
  if ! wait_until 3 on_title; then
    wait_until 15 shows "text Your opponent has left\nthe battle." ||
      fail "neither the menu button nor a popup leaves the battle: $(report)"
    click "${popup_ok_button[@]}"
    wait_until 5 on_title || fail "the popup's OK does not leave the battle: $(report)"
  fi
  sleep 1

  click "${rankings_button[@]}"
  wait_until 10 page_opened || fail "Rankings opened no page: $(report)"
  step "Rankings opened a page"
}

if [ "${1:-}" = --session ]; then
  readonly screen_report=$WORK/screen.txt
  session
  exit 0
fi

[ $# -eq 3 ] || fail "usage: desktop_battle.sh SELVO SELVO_SIM SELVO_PLAYD"
for tool in xvfb-run xdotool chromium; do
  command -v "$tool" > /dev/null || fail "$tool is not installed"
done
if (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; then
  fail "port $port is in use: a service listens there; the window would use it, not its own"
fi

work=$(mktemp -d)
export WORK=$work SELVO=$1 SIM=$2 PLAYD=$3 SERVICE_DATA=$work/data/selvo/playd
# What the session could not stop itself (it was killed): its window and sim while they
# still run that program, and the window's service.
cleanup() {
  local pid program args
  while read -r pid program; do
    { mapfile -d '' -t args < "/proc/$pid/cmdline"; } 2> /dev/null || continue
    [ "${args[0]:-}" != "$program" ] || stop_pid "$pid"
  done < <(cat "$work/started" 2> /dev/null)
  for pid in $(service_pids); do stop_pid "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

port_can_be_bound || fail "port $port is in use: a service cannot listen there now (a socket \
is bound to it, or a connection went out from it within the last minute: $(
  ss -Htan "( sport = :$port )" 2> /dev/null | head -n 3 | tr -s ' ' | tr '\n' ';'))"

mkdir -p "$work/home" "$work/data" "$work/config" "$work/cache" "$work/bin"
# Records the address instead of opening a browser.
cat > "$work/bin/xdg-open" << XDG
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened"
XDG
chmod +x "$work/bin/xdg-open"
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
  XDG_CACHE_HOME=$work/cache PATH=$work/bin:$PATH LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy

xvfb-run -a -s "-screen 0 720x1000x24" "$0" --session

url=$(tail -n 1 "$work/opened")
case $url in
  http://127.0.0.1:*/leaderboards\?t=*) ;;
  *) fail "Rankings opened $url, not the service's signed leaderboards page" ;;
esac
sandbox=()
# Chromium's sandbox refuses to run as root.
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
timeout 30 chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run \
  --user-data-dir="$work/chromium" --dump-dom "$url" > "$work/page.html" 2> "$work/chromium.log" ||
  fail "chromium could not load the page: $(tail -n 3 "$work/chromium.log")"
board=$(sed -n '/<h2>Battle wins<\/h2>/,/<h2>/p' "$work/page.html")
grep -qF "<td>$sim_name</td><td>1</td>" <<< "$board" ||
  fail "the Battle wins board does not show the sim's win: $board"
echo "window battle passed"
