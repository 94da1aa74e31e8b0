#!/usr/bin/env bash
# Plays the chapters in the real program, headless, as a player would: the intro skipped, chapter
# 1's card picked from the menu by a touch, then every chapter that has a recorded solution
# (solutions/chapter_N.txt, from 1 up without a gap) played through it to its completion and on
# into the next chapter. After chapter 15 the outro movie is skipped and the menu must come back.
#   playthrough.sh ORRINVALE [OUT_DIR]
# A solution is a fragment of the headless script (see the README's "Options"): its taps and
# drags name tiles (`tap-tile X Y`, `drag-tile X1 Y1 X2 Y2`), found through the camera when they
# run; `wait`, `until` and `expect` pace and check it. It starts when the loading popup has been
# closed and must end with the crystal picked up.
# The first frame of play of each chapter is written to OUT_DIR/shots/chapter_N.png.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$1"
out="${2:-$(mktemp -d)}"
mkdir -p "$out/data" "$out/shots"
rm -rf "$out/data"/* "$out/shots"/*
last=0
while [[ -f "$here/solutions/chapter_$((last + 1)).txt" ]]; do last=$((last + 1)); done
[[ $last -gt 0 ]] || { echo "playthrough: no solutions/chapter_1.txt" >&2; exit 1; }
skip="876 33"   # the movie's skip button, top right
script="$out/playthrough.script"
{
  echo "until scene movie 5"
  echo "wait 0.5"
  echo "tap $skip"
  echo "until scene menu 3"
  echo "wait 2"
  echo "expect focus 1"
  echo "tap 480 320              # chapter 1's card, centred"
  echo "until scene game 3"
  for ((n = 1; n <= last; n++)); do
    echo "# chapter $n"
    echo "expect chapter $n"
    if ((n > 1)); then
      echo "wait 2.5               # the black fade, then the movie or the loading popup"
      echo "tap-if state movie $skip"
      echo "wait 0.5"
      echo "tap-if state movie $skip"
    fi
    echo "until state started 20"
    echo "tap 480 320              # closes the loading popup"
    echo "expect popup none"
    echo "wait 0.8"
    echo "shot $out/shots/chapter_$n.png"
    cat "$here/solutions/chapter_$n.txt"
    echo ""
    if ((n < 15)); then
      echo "until state fading 10    # the chapter is complete"
    fi
  done
  if ((last == 15)); then
    echo "until scene movie 10     # the last chapter complete: the outro"
    echo "wait 0.5"
    echo "tap $skip"
    echo "until scene menu 5"
  else
    echo "expect chapter $((last + 1))"
  fi
} > "$script"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2}
"$game" --headless --size 960x640 --data "$out/data" --script "$script" 2> "$out/log.txt" || {
  tail -n 60 "$out/log.txt"
  echo "playthrough: the script failed (whole log: $out/log.txt)" >&2
  exit 1
}
for ((n = 1; n <= last; n++)); do
  grep -q "GameScene : startGame - chapter $n started" "$out/log.txt" ||
    { echo "playthrough: chapter $n never started" >&2; exit 1; }
  [[ -s "$out/shots/chapter_$n.png" ]] || { echo "playthrough: no chapter_$n.png" >&2; exit 1; }
done
echo "playthrough: chapters 1 to $last completed, first frames in $out/shots"
