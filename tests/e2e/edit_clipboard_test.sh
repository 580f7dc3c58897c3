#!/usr/bin/env bash
# Under Xvfb with the FLTK view, as a user on a desktop would replace a file pattern: a click in
# the CaptureParameters dialog's still pattern box, Ctrl+A, Ctrl+V of a pattern another program put
# on the X clipboard, a click on OK; the next still goes to the pasted pattern's file. Ctrl+C gives
# the selected pattern back to the X clipboard. Leaves the screenshot of the selection as $SHOT.
set -euo pipefail
BIN=$1
SHOT=${2:-$PWD/edit_selection.png}
. "$(dirname "$0")/e2e_lib.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/install-deps)"

DIALOG=CaptureParameters
STARTUP_END="Still Width = "  # the last line of each graph start-up sequence

# Controls of dialog 152 in the core's pixels (dialog units at the 6 x 13 base of its 8-point
# font): the still pattern box at 37,21 101 x 14 and OK at 53,145 50 x 14, centres below.
STILL_X=131
STILL_Y=45
OK_X=117
OK_Y=247

x_window() {  # TITLE : the X window with exactly that title, waiting for it
  local found="" deadline=$((SECONDS + 10))
  until [ -n "$found" ]; do
    found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] || [ $SECONDS -lt $deadline ] || fail "no X window named $1"
    [ -n "$found" ] || sleep 0.1
  done
  echo "$found"
}
# click_in WINDOW X Y : a left click at a point of the window's client area.
click_in() {
  local wx wy
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=' | sed 's/^/w/')"
  wx=$wX wy=$wY
  xdotool mousemove --sync $((wx + $2)) $((wy + $3)) click 1
}
still_text() { postmsg --send "$DIALOG/1011" WM_GETTEXT; }
# wait_text EXPECTED : until the still pattern box holds it.
wait_text() {
  local deadline=$((SECONDS + 10))
  until [ "$(still_text)" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "still pattern box holds '$(still_text)', expected '$1'"
    sleep 0.1
  done
}

start_app OMBRIX_DISPLAY=x11 OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_count "$STARTUP_END" 1 15

open_dialog 32775 "$DIALOG"
dialog=$(x_window "$DIALOG")
printf 'shot%%d.jpg\nand a second line' | xclip -selection clipboard
wait_text "test%d.jpg"
click_in "$dialog" $STILL_X $STILL_Y
xdotool key ctrl+a
sleep 0.3
import -window "$dialog" "$SHOT"
xdotool key ctrl+c
copied=$(timeout 5 xclip -o -selection clipboard || true)
expect_eq "X clipboard after Ctrl+C" "$copied" "test%d.jpg"

printf 'shot%%d.jpg\nand a second line' | xclip -selection clipboard
xdotool key ctrl+a ctrl+v
wait_text "shot%d.jpg"  # the first line only: the box is a single line

click_in "$dialog" $OK_X $OK_Y
wait_closed "$DIALOG"
wait_count "$STARTUP_END" 2 15
postmsg OMBRIX WM_COMMAND 32772
deadline=$((SECONDS + 10))
until [ -s "$WORK/shot0.jpg" ]; do
  [ $SECONDS -lt $deadline ] || fail "no still shot0.jpg: $(ls "$WORK")"
  sleep 0.1
done
[ ! -e "$WORK/test0.jpg" ] || fail "the still went to the old pattern"

# The selection is drawn: the still box holds the highlight's blue.
blue=$(/usr/bin/convert "$SHOT" -crop 140x18+60+36 +repage -fx 'b > 0.8 && r < 0.45 && g > 0.4 && g < 0.8 ? 1 : 0' \
  -format '%[fx:mean*w*h]' info:)
awk -v n="$blue" 'BEGIN { exit !(n > 200) }' || fail "no highlighted selection in the still box ($blue pixels; see $SHOT)"

exit_app
echo "PASS ($SHOT)"
