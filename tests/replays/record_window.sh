#!/bin/sh
# Records tests/replays/window-mouse-keyboard.sortyard-replay: the game in a real window under
# Xvfb, played with the mouse and keyboard through X (xdotool), so the input takes the whole
# path a person's does: X server, SDL, SdlInput, the input system.
#   tests/replays/record_window.sh build/release/sortyard [OUT]
set -eu
sortyard=$1
out=${2:-$(dirname "$0")/window-mouse-keyboard.sortyard-replay}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)"; exit 2; }

xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
  "$1" --scene Gameplay --no-vsync --frames 5000 --data-dir "$2" --record "$3" --log-level info > "$2/run.log" 2>&1 &
  game=$!
  win=$(xdotool search --sync --name Sortyard | head -n 1)
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  sleep 2
  # Walk forward, strafe, look round with the mouse, sprint a little.
  xdotool keydown w; sleep 1.5; xdotool keyup w
  xdotool keydown a; sleep 0.6; xdotool keyup a
  for i in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- 25 0; sleep 0.05; done
  xdotool keydown shift keydown w; sleep 1; xdotool keyup w keyup shift
  for i in 1 2 3 4; do xdotool mousemove_relative -- -20 6; sleep 0.05; done
  # Pause with Esc, then the Resume button with the left mouse button.
  xdotool key Escape; sleep 1
  xdotool mousemove --window "$win" 640 267; sleep 0.3
  xdotool click 1; sleep 1
  xdotool keydown d; sleep 0.8; xdotool keyup d
  sleep 1
  # SIGTERM ends the run as closing the window does; the recording is written then.
  kill -TERM $game
  wait $game
' sh "$sortyard" "$data" "$out"
grep -E "recording of|autoplay|\[E\]" "$data/run.log" || true
