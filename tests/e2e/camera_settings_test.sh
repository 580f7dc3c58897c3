#!/usr/bin/env bash
# Starts the program headless with two synthetic cameras and checks that each camera keeps its
# settings while the graph is rebuilt around a new camera filter:
#  1. brightness -20, kept with OK in "Video Property" (32773), darkens the picture;
#  2. after a rebuild through "Video Capture Pin" (another format, Apply) the dialog still shows
#     -20 and the picture is still dark;
#  3. after a rebuild through Capture Parameters (32775, OK) it is still -20;
#  4. the second camera, chosen in Capture Parameters, starts at its own default and is set to +10;
#  5. back on the first camera (each Capture Parameters opening starts on it) it is -20 again, and
#     the second camera's +10 is kept too.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
VIDEO="Camera Video  Properties"
PIN="Capture Pin"
PARAMETERS=CaptureParameters
BRIGHTNESS=1038      # the brightness trackbar
BRIGHTNESS_BOX=1165  # and its value box
STARTUP_END="Still Width = "  # the last line of the start-up sequence of each graph the main window builds

# brightness_is WHEN VALUE : opens "Video Property", checks the thumb and the value box, and
# closes it with Cancel (which writes back what it opened with, changing nothing).
brightness_is() {
  open_dialog 32773 "$VIDEO"
  expect_eq "brightness trackbar $1" "$(postmsg --send "$VIDEO/$BRIGHTNESS" TBM_GETPOS)" "$2"
  expect_eq "brightness shown $1" "$(postmsg --send "$VIDEO/$BRIGHTNESS_BOX" WM_GETTEXT)" "$2"
  postmsg "$VIDEO/1150" BM_CLICK || fail "could not press Cancel"
  wait_closed "$VIDEO"
}
# set_brightness VALUE : moves the thumb as a drag ends, then OK.
set_brightness() {
  open_dialog 32773 "$VIDEO"
  postmsg --send "$VIDEO/$BRIGHTNESS" TBM_SETPOS 1 "$1" >/dev/null
  postmsg --send "$VIDEO" WM_HSCROLL 8 "@$VIDEO/$BRIGHTNESS" >/dev/null
  expect_eq "brightness shown after the move" "$(postmsg --send "$VIDEO/$BRIGHTNESS_BOX" WM_GETTEXT)" "$1"
  postmsg "$VIDEO/1013" BM_CLICK || fail "could not press OK"
  wait_closed "$VIDEO"
}
builds=1
# rebuild_on CAMERA_INDEX : Capture Parameters on that camera, ended with OK; waits for the graph.
rebuild_on() {
  open_dialog 32775 "$PARAMETERS"
  if [ "$1" != 0 ]; then
    postmsg --send "$PARAMETERS/1010" CB_SETCURSEL "$1" >/dev/null
    postmsg "$PARAMETERS" WM_COMMAND $(((1 << 16) | 1010)) "@$PARAMETERS/1010"  # CBN_SELCHANGE
  fi
  postmsg "$PARAMETERS/1013" BM_CLICK || fail "could not press OK in $PARAMETERS"
  builds=$((builds + 1))
  wait_count "$STARTUP_END" $builds 15
}
# still N : takes still testN.jpg and prints its mean luma.
still() {
  postmsg --send OMBRIX WM_COMMAND 32772 >/dev/null || fail "could not choose Still Capture"
  [ -s "$WORK/test$1.jpg" ] || fail "no test$1.jpg: $(ls "$WORK")"
  convert "$WORK/test$1.jpg" -colorspace Gray -format "%[fx:int(mean*255)]" info:
}

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null,null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_count "$STARTUP_END" 1 15

# 1.
normal=$(still 0)
brightness_is "at start" 0
set_brightness -20
darker=$(still 1)
[ "$darker" -le $((normal - 10)) ] || fail "brightness -20 gave mean luma $darker, at 0 $normal"

# 2. The second capture format, as a user picks it, then Apply.
open_dialog 32771 "$PIN"
postmsg --send "$PIN/1201" CB_SETCURSEL 1 >/dev/null
postmsg "$PIN/3" BM_CLICK || fail "could not press Apply"
wait_closed "$PIN"
expect_stderr_has $'Found Still Profile 320,240\r\n'
brightness_is "after the Capture Pin rebuild" -20
rebuilt=$(still 2)
[ "$rebuilt" -le $((normal - 10)) ] || fail "after the Capture Pin rebuild mean luma $rebuilt, at 0 $normal"

# 3.
rebuild_on 0
brightness_is "after the Capture Parameters rebuild" -20

# 4.
rebuild_on 1
brightness_is "of the second camera" 0
set_brightness 10

# 5.
rebuild_on 0
brightness_is "back on the first camera" -20
rebuild_on 1
brightness_is "back on the second camera" 10

expect_stderr_lacks "Vantrel:"
expect_stderr_lacks "CCaptureFramework: Failed"
exit_app
echo "PASS"
