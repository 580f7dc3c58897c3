#!/usr/bin/env bash
# Starts the program headless with the NULL camera and tunes it with "Video Property" (32773) and
# "Camera Property" (32774), moving trackbars as a drag ends (the thumb moves, the dialog hears
# the end of the track):
#  1. brightness at its maximum makes the next still brighter at once, and Cancel brings the
#     picture back;
#  2. Default writes the driver's defaults, which the camera then reports when the dialog reopens;
#  3. in the camera-head dialog a zoom kept with OK is what the dialog shows next time.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
VIDEO="Camera Video  Properties"
CAMERA="Camera Control  Properties"

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15

# move CAPTION TRACKBAR POSITION : the thumb to POSITION, then the end of the track.
move() {
  postmsg --send "$1/$2" TBM_SETPOS 1 "$3" >/dev/null
  postmsg --send "$1" WM_HSCROLL 8 "@$1/$2" >/dev/null
}
value_of() { postmsg --send "$1/$2" WM_GETTEXT; }  # CAPTION VALUEBOX
# still N : takes a still (the camera answers while the dialog is open) and prints its mean luma.
still() {
  postmsg --send OMBRIX WM_COMMAND 32772 >/dev/null || fail "could not choose Still Capture"
  [ -s "$WORK/test$1.jpg" ] || fail "no test$1.jpg: $(ls "$WORK")"
  convert "$WORK/test$1.jpg" -colorspace Gray -format "%[fx:int(mean*255)]" info:
}

# 1. Brightness (trackbar 1038, value box 1165) from its default 0 to its maximum 64.
before=$(still 0)
open_dialog 32773 "$VIDEO"
expect_eq "brightness shown" "$(value_of "$VIDEO" 1165)" 0
expect_eq "brightness maximum" "$(postmsg --send "$VIDEO/1038" TBM_GETRANGEMAX)" 64
move "$VIDEO" 1038 64
expect_eq "brightness shown after the move" "$(value_of "$VIDEO" 1165)" 64
brighter=$(still 1)
[ "$brighter" -gt $((before + 30)) ] || fail "brightness 64 gave mean luma $brighter, before $before"
postmsg "$VIDEO/1150" BM_CLICK || fail "could not press Cancel"
wait_closed "$VIDEO"
after=$(still 2)
[ "$after" -le $((before + 5)) ] && [ "$after" -ge $((before - 5)) ] || fail "after Cancel mean luma $after, before $before"

# 2. Contrast (1023, box 1157) and hue (1039, box 1158) moved, then Default, then OK.
open_dialog 32773 "$VIDEO"
move "$VIDEO" 1023 180
move "$VIDEO" 1039 -90
expect_eq "hue shown" "$(value_of "$VIDEO" 1158)" -90
postmsg --send "$VIDEO/1148" BM_CLICK >/dev/null || fail "could not press Default"
expect_eq "contrast after Default" "$(value_of "$VIDEO" 1157)" 100
expect_eq "hue after Default" "$(postmsg --send "$VIDEO/1039" TBM_GETPOS)" 0
postmsg "$VIDEO/1013" BM_CLICK || fail "could not press OK"
wait_closed "$VIDEO"
open_dialog 32773 "$VIDEO"
expect_eq "contrast the camera reports" "$(value_of "$VIDEO" 1157)" 100
expect_eq "hue the camera reports" "$(value_of "$VIDEO" 1158)" 0
postmsg "$VIDEO" WM_CLOSE || fail "could not close '$VIDEO'"
wait_closed "$VIDEO"

# 3. Zoom (1040, box 1177) from 100 to 200, kept with OK.
open_dialog 32774 "$CAMERA"
expect_eq "zoom shown" "$(value_of "$CAMERA" 1177)" 100
move "$CAMERA" 1040 200
postmsg "$CAMERA/1191" BM_CLICK || fail "could not press OK"
wait_closed "$CAMERA"
open_dialog 32774 "$CAMERA"
expect_eq "zoom the camera reports" "$(value_of "$CAMERA" 1177)" 200
postmsg "$CAMERA/1192" BM_CLICK || fail "could not press Cancel"
wait_closed "$CAMERA"

expect_stderr_lacks "Vantrel:"
expect_stderr_lacks "CCaptureFramework: Failed"
exit_app
echo "PASS"
