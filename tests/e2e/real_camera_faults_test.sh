#!/usr/bin/env bash
# A fake V4L2 webcam that misbehaves as real ones do, driven as a user would:
#  1. frames the driver never delivered (a sequence gap) and frames cut short show in the
#     Actual Frame Rate box as dropped;
#  2. a Camera Property value set with OK stays in the camera: the dialog opens on it again;
#  3. the camera pulled out while previewing, and plugged in again: the program stays up and
#     answers, and ends cleanly.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

CAMERAS="$(cd "$(dirname "$0")/../media/filters/camera/v4l2/fake" && pwd)"
CAMERA="Camera Control  Properties"
ZOOM=1040
ZOOM_BOX=1177
PRESENT="$WORK/webcam.present"

# The webcam loses frames 10-12 and cuts every 40th short; it is plugged in while $PRESENT exists.
{
  cat "$CAMERAS/usb_webcam.txt"
  echo "drop frames 10-12"
  echo "corrupt every 40 truncated"
  echo "plugged while webcam.present exists"
} >"$WORK/webcam.txt"
touch "$PRESENT"
start_app OMBRIX_DISPLAY=headless OMBRIX_V4L2_FAKE="$WORK/webcam.txt" OMBRIX_CAMERAS=v4l2,null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15

# 1. Dropped frames in the frame-rate box: 3 never sent, one in 40 cut short (about 2 in 3 s).
sleep 3
postmsg OMBRIX WM_COMMAND 32779 || fail "could not choose Actual Frame Rate"
postmsg --wait 10 "#32770" 0 >/dev/null || fail "no frame rate box"
text=$(postmsg --send "#32770/65535" WM_GETTEXT)
postmsg "#32770/1" BM_CLICK || fail "could not close the frame rate box"
[[ "$text" =~ ^Frame\ Rate\ ([0-9]+)\ Frame\ Dropped\ ([0-9]+)$ ]] || fail "frame rate box says '$text'"
[ "${BASH_REMATCH[2]}" -ge 4 ] || fail "the box counts ${BASH_REMATCH[2]} dropped frames, not the gap and a cut frame: '$text'"

# 2. Zoom 300, kept with OK, is what the dialog opens on next time.
open_dialog 32774 "$CAMERA"
postmsg --send "$CAMERA/$ZOOM" TBM_SETPOS 1 300 >/dev/null
postmsg --send "$CAMERA" WM_HSCROLL 8 "@$CAMERA/$ZOOM" >/dev/null
postmsg "$CAMERA/1191" BM_CLICK || fail "could not press OK"
wait_closed "$CAMERA"
open_dialog 32774 "$CAMERA"
expect_eq "zoom after reopening" "$(postmsg --send "$CAMERA/$ZOOM" TBM_GETPOS)" 300
expect_eq "zoom shown after reopening" "$(postmsg --send "$CAMERA/$ZOOM_BOX" WM_GETTEXT)" 300
postmsg "$CAMERA/1192" BM_CLICK || fail "could not press Cancel"
wait_closed "$CAMERA"

# 3. Pulled out while previewing, then plugged in again.
rm -f "$PRESENT"
sleep 1
postmsg --send OMBRIX WM_GETTEXT >/dev/null || fail "the program no longer answers after the unplug"
touch "$PRESENT"
sleep 1
postmsg --send OMBRIX WM_GETTEXT >/dev/null || fail "the program no longer answers after the replug"
exit_app
echo "PASS"
