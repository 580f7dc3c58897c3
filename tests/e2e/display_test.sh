#!/usr/bin/env bash
# Under Xvfb with the FLTK view: the main window is drawn with its command bar and menu.
# Leaves the screenshot as $SHOT (default main_window.png in the current folder) for a look.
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
# The command bar runs across the top: its band differs from the white client area below it.
top=$(/usr/bin/convert "$SHOT" -crop x26+0+0 +repage -format '%[fx:mean]' info:)
below=$(/usr/bin/convert "$SHOT" -crop x40+0+60 +repage -format '%[fx:mean]' info:)
awk -v t="$top" -v b="$below" 'BEGIN { exit !(b - t > 0.05) }' || fail "no command bar band (top $top, below $below)"
postmsg OMBRIX WM_COMMAND 40001
wait_app 15
expect_eq "exit code" "$APP_RC" 0
echo "PASS ($SHOT)"
