#!/bin/sh
# Makes the pictures of docs/images again, from a build in build/ (./zvs build first):
#   tools/docs/make-images.sh
# - start-page.png: the program as a new user first sees it, started on a private 1440 x 900 X server with
#   openbox beside it, as on a desktop, and photographed by ImageMagick's import after it settles;
# - main-window.png, exposure-sheet.png, drawing.png: the reference pictures of the application tests
#   (tests/ZVSApp/data), which those tests compare the running program with; remake them with
#   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest first where the program's look changed.
# - layers.svg: the library layers of cmake/ZvsLayers.cmake (tools/docs/layers-svg.py).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/docs/images"
program="$root/build/SourceCode/app/ZVS/Zorvane Studio"
mkdir -p "$out"

python3 "$root/tools/docs/layers-svg.py" "$root/cmake/ZvsLayers.cmake" > "$out/layers.svg"
cp "$root/tests/ZVSApp/data/main_window_after_new.png" "$out/main-window.png"
cp "$root/tests/ZVSApp/data/exposure_sheet_after_gestures.png" "$out/exposure-sheet.png"
cp "$root/tests/ZVSApp/data/drawing_edits_after_paint.png" "$out/drawing.png"

[ -x "$program" ] || { echo "no program at $program: run ./zvs build first" >&2; exit 1; }
home=$(mktemp -d)
chmod 700 "$home"
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
cleanup() { kill "$app" "$wm" "$server" 2>/dev/null || true; rm -rf "$home"; }
app=; wm=
trap cleanup EXIT
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
# A fresh home: no preferences, no recent files, the start page as on the first day.
DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home \
  "$program" >/dev/null 2>&1 &
app=$!
sleep "${ZVS_SHOT_WAIT:-12}"
DISPLAY=$display import -window root "$out/start-page.png"
echo "wrote $out"
