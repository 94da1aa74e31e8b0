#!/usr/bin/env bash
# The first-launch road in the real program, headless: runs road.script against a fresh store
# and checks that every step held and every screenshot was written.
#   headless_road.sh ORRINVALE [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$1"
out="${2:-$(mktemp -d)}"
mkdir -p "$out/data" "$out/shots"
rm -rf "$out/data"/* "$out/shots"/*
sed "s#SHOTS#$out/shots#g" "$here/road.script" > "$out/road.script"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# In a sanitizer build memory errors still end the run; the leak check at exit is left to the
# unit tests, since the GL driver's allocations are reported from a library already unloaded.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$game" --headless --size 960x640 --data "$out/data" --script "$out/road.script" 2> "$out/log.txt" || {
  cat "$out/log.txt"
  echo "headless road: the script failed" >&2
  exit 1
}
for shot in menu settings loading start play pause-on-return pause menu-again; do
  [[ -s "$out/shots/$shot.png" ]] || { echo "headless road: no $shot.png" >&2; exit 1; }
done
grep -q "GameScene : startGame - chapter 1 started" "$out/log.txt"
echo "headless road: passed, screenshots in $out/shots"
