#!/usr/bin/env bash
# Under Xvfb with the FLTK view: the main window is drawn with its command bar and menu, and the
# live picture of the NULL camera fills the 640x480 below the command bar, whole, and moves.
# Leaves the screenshot as $SHOT (default main_window.png in the current folder) for a look, and
# a second one of the picture beside it.
set -euo pipefail
BIN=$1
SHOT=${2:-$PWD/main_window.png}
. "$(dirname "$0")/e2e_lib.sh"

start_app OMBRIX_DISPLAY=x11 OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
window=""
deadline=$((SECONDS + 10))
while [ -z "$window" ]; do
  window=$(xdotool search --name '^Ombrix$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] || [ $SECONDS -lt $deadline ] || fail "no X window named Ombrix"
  [ -n "$window" ] || sleep 0.1
done
# Wait until the window shows more than a flat background (drawing is asynchronous).
stddev=0
deadline=$((SECONDS + 10))
while :; do
  import -window "$window" "$SHOT"
  stddev=$(/usr/bin/convert "$SHOT" -format '%[fx:standard_deviation]' info:)
  awk -v s="$stddev" 'BEGIN { exit !(s > 0.05) }' && break
  [ $SECONDS -lt $deadline ] || fail "window looks blank (stddev $stddev)"
  sleep 0.2
done
# The command bar runs across the top: its band differs from the picture below it.
top=$(/usr/bin/convert "$SHOT" -crop x26+0+0 +repage -format '%[fx:mean]' info:)
below=$(/usr/bin/convert "$SHOT" -crop x40+0+60 +repage -format '%[fx:mean]' info:)
awk -v t="$top" -v b="$below" 'BEGIN { d = b - t; exit !(d > 0.05 || d < -0.05) }' ||
  fail "no command bar band (top $top, below $below)"
# The window has room for the whole picture below the command bar.
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH/ {w=$2} /^HEIGHT/ {h=$2} END {print w, h}')
[ "$width" -ge 640 ] && [ "$height" -ge 506 ] || fail "main window is ${width}x${height}, too small for 640x480 below the bar"
# The picture is not flat, reaches the window's bottom right corner, and changes between two looks.
LATER=${SHOT%.png}_later.png
deadline=$((SECONDS + 10))
while :; do
  import -window "$window" "$LATER"
  picture=$(/usr/bin/convert "$LATER" -crop 640x480+0+26 +repage -format '%[fx:standard_deviation]' info:)
  corner=$(/usr/bin/convert "$LATER" -crop 64x48+576+458 +repage -format '%[fx:standard_deviation]' info:)
  changed=$(compare -metric AE -fuzz 5% <(/usr/bin/convert "$SHOT" -crop 640x480+0+26 +repage png:-) \
            <(/usr/bin/convert "$LATER" -crop 640x480+0+26 +repage png:-) null: 2>&1 || true)
  awk -v p="$picture" -v c="$corner" -v n="${changed%% *}" 'BEGIN { exit !(p > 0.1 && c > 0.02 && n > 100) }' && break
  [ $SECONDS -lt $deadline ] || fail "no whole moving picture (stddev $picture, corner $corner, changed $changed)"
  sleep 0.2
done
postmsg OMBRIX WM_COMMAND 40001
wait_app 15
expect_eq "exit code" "$APP_RC" 0
echo "PASS ($SHOT, $LATER)"
