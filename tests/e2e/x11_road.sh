#!/usr/bin/env bash
# The first-launch road as a person meets it: the game in a real X11 window on a virtual
# screen, mouse clicks sent from outside (they arrive as touches), screenshots of the window
# taken from outside. The steps follow the game's diagnostic lines.
#   x11_road.sh ORRINVALE [OUT_DIR]        (runs itself under xvfb-run when there is no display)
set -euo pipefail
game="$1"
out="${2:-$(mktemp -d)}"
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
mkdir -p "$out/data" "$out/shots"
rm -rf "$out/data"/* "$out/shots"/*
log="$out/log.txt"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2}
"$game" --size 960x640 --data "$out/data" 2> "$log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

fail() {
  echo "x11 road: $1" >&2
  cat "$log" >&2
  exit 1
}
# Waits (at most $2 seconds) until the log holds the line $1 for the $3-th time (default 1).
await() {
  local want="$1" limit="$2" count="${3:-1}" i
  for ((i = 0; i < limit * 10; ++i)); do
    (($(grep -cF -- "$want" "$log" || true) >= count)) && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before: $want"
    sleep 0.1
  done
  fail "not seen within ${limit} s: $want"
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
shot() { import -window "$wid" "$out/shots/$1.png"; }

wid=$(xdotool search --sync --onlyvisible --name "Orrinvale" | head -1)
[[ -n "$wid" ]] || fail "no window"
await "Root : showScene - movie" 20
sleep 1.5
shot intro
click 876 33                                  # skip
await "Root : showScene - menu" 10
sleep 2.5
shot menu
click 480 320                                 # chapter 1's card
await "Root : showScene - game" 10
sleep 0.3
shot loading
await "GameScene : startGame - chapter 1 started" 20
sleep 1.5
click 480 320                                 # closes the loading popup
sleep 1
shot before-walk
click 388 370                                 # the middle of the drawn top face of the tile (0, 4), read off before-walk.png
sleep 0.3
shot walking
sleep 2
shot arrived
moved=$(compare -metric AE "$out/shots/before-walk.png" "$out/shots/arrived.png" null: 2>&1 || true)
[[ "$moved" =~ ^[0-9]+$ ]] && ((moved > 2000)) || fail "nothing moved after the tap on a tile ($moved pixels changed)"
click 905 25                                  # pause
sleep 1
shot pause
click 847 390                                 # MENU
await "Root : showScene - menu" 10 2
sleep 2
shot menu-again
echo "x11 road: passed ($moved pixels changed by the walk), screenshots in $out/shots"
