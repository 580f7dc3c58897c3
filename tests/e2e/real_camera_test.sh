#!/usr/bin/env bash
# A V4L2 camera, through the fake cameras the platform builds from description files
# (OMBRIX_V4L2_FAKE), driven as a user would:
#  1. a YUYV+MJPG webcam with a metadata node: it is CAM1: (its metadata node is no camera), the
#     synthetic camera CAM2:, and --help says so;
#  2. its preview runs at its first mode, the Capture Pin list shows each of its modes in its own
#     format (YUY2 and MJPG), the Video Property dialog shows its brightness range and keeps a
#     value set, a still is its size, and a recording decodes with about the frames recorded;
#     with an MJPG mode chosen the preview runs, a still is the camera's own JPEG (its quality,
#     not the still sink's) and the recording decodes too;
#  3. a MJPG-only camera records too;
#  4. a camera pulled out while recording: the program stays up, Stop finalises what was
#     recorded, and the file plays;
#  5. with OMBRIX_CAMERAS=v4l2 and no camera, the debug output says why there is none.
set -euo pipefail
BIN=$1
STRIPES=$2
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

CAMERAS="$(cd "$(dirname "$0")/../media/filters/camera/v4l2/fake" && pwd)"
WEBCAM="$CAMERAS/usb_webcam.txt"
MJPG_ONLY="$CAMERAS/mjpg_stepwise_camera.txt"
VIDEO="Camera Video  Properties"
CAMERA="Camera Control  Properties"
BRIGHTNESS=1038

start_with() {  # DESCRIPTIONS CAMERAS
  start_app OMBRIX_DISPLAY=headless OMBRIX_AUDIO=tone OMBRIX_V4L2_FAKE="$1" OMBRIX_CAMERAS="$2"
  postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
  wait_stderr_has "Still Width = " 15
  read_frame_size
}
record_seconds() {  # SECONDS
  command $START
  sleep "$1"
  command $STOP
}

# 1. Discovery and --help.
help=$(OMBRIX_V4L2_FAKE="$WEBCAM" OMBRIX_CAMERAS=v4l2,null "$BIN/ombrix" --help)
grep -qF "CAM1: USB Camera" <<<"$help" || fail "--help does not name CAM1: as the webcam: $help"
grep -qF "CAM2:" <<<"$help" || fail "--help does not name CAM2:: $help"
start_with "$WEBCAM" v4l2,null
expect_eq "first mode's size" "${width}x${height}" "640x480"

# 2. The Capture Pin list, the Video Property dialog, a still and a recording.
open_dialog 32771 "Capture Pin"
count=$(postmsg --send "Capture Pin/1201" CB_GETCOUNT)
entries=()
for ((i = 0; i < count; i++)); do entries+=("$(postmsg --send "Capture Pin/1201" CB_GETLBTEXT "$i")"); done
# Every mode in the camera's order and format, the first (the one it starts on) selected.
modes="640x480 YUY2 @ 30 fps|640x480 YUY2 @ 15 fps|320x240 YUY2 @ 30 fps|320x240 YUY2 @ 15 fps|"
modes+="1280x720 YUY2 @ 10 fps|640x480 MJPG @ 30 fps|640x480 MJPG @ 15 fps|800x600 MJPG @ 30 fps|"
modes+="800x600 MJPG @ 15 fps|1280x720 MJPG @ 30 fps|1280x720 MJPG @ 15 fps|1920x1080 MJPG @ 30 fps|"
modes+="1920x1080 MJPG @ 15 fps|"
expect_eq "Capture Pin list" "$(printf '%s|' "${entries[@]}")" "$modes"
expect_eq "selected entry" "$(postmsg --send "Capture Pin/1201" CB_GETCURSEL)" 0
postmsg "Capture Pin" WM_CLOSE
wait_closed "Capture Pin"
open_dialog 32773 "$VIDEO"
expect_eq "brightness position" "$(postmsg --send "$VIDEO/$BRIGHTNESS" TBM_GETPOS)" 128
postmsg "$VIDEO" WM_CLOSE
wait_closed "$VIDEO"
# Camera Property: the webcam's zoom is 100..500 at 100; pan in degrees (arc seconds / 3600).
open_dialog 32774 "$CAMERA"
expect_eq "zoom position" "$(postmsg --send "$CAMERA/1040" TBM_GETPOS)" 100
expect_eq "zoom range end" "$(postmsg --send "$CAMERA/1040" TBM_GETRANGEMAX)" 500
expect_eq "pan range end" "$(postmsg --send "$CAMERA/1167" TBM_GETRANGEMAX)" 10
postmsg "$CAMERA" WM_CLOSE
wait_closed "$CAMERA"
command 32772
[ -s "$WORK/test0.jpg" ] || fail "no still test0.jpg"
expect_eq "still size" "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$WORK/test0.jpg")" "640,480"
record_seconds 2
decodes_cleanly test0.asf
in_range "webcam recording's duration" "$(duration_of test0.asf)" 1.6 2.6
# The still above was encoded by the still sink from YUY2, at its own quality.
sink_quality=$(identify -format %Q "$WORK/test0.jpg")

# An MJPG mode, chosen as a user does: 800x600 at 30 fps.
open_dialog 32771 "Capture Pin"
expect_eq "entry 7" "$(postmsg --send "Capture Pin/1201" CB_GETLBTEXT 7)" "800x600 MJPG @ 30 fps"
postmsg --send "Capture Pin/1201" CB_SETCURSEL 7 >/dev/null
postmsg "Capture Pin/1197" BM_CLICK || fail "could not press OK"
wait_closed "Capture Pin"
wait_stderr_has $'Found Still Profile 800,600\r\n' 15
expect_stderr_lacks "SetFormat Fails"
command 32772
[ -s "$WORK/test1.jpg" ] || fail "no still test1.jpg with the MJPG mode: $(ls "$WORK")"
expect_eq "MJPG still size" "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$WORK/test1.jpg")" "800,600"
# The fake camera encodes at quality 80; a still encoded again would carry the sink's quality.
expect_eq "MJPG still's quality (the camera's)" "$(identify -format %Q "$WORK/test1.jpg")" 80
[ "$sink_quality" != 80 ] || fail "the still sink encodes at the camera's quality: nothing tells them apart"
# The preview runs: the renderer measures a rate (the still above waited for the rebuilt graph).
postmsg OMBRIX WM_COMMAND 32779 || fail "could not choose Actual Frame Rate"
postmsg --wait 10 "#32770" 0 >/dev/null || fail "no frame rate box"
text=$(postmsg --send "#32770/65535" WM_GETTEXT)
postmsg "#32770/1" BM_CLICK || fail "could not close the frame rate box"
[[ "$text" =~ ^Frame\ Rate\ ([0-9]+)\ Frame ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "MJPG preview: '$text'"
record_seconds 2  # the next file: test1.asf
decodes_cleanly test1.asf
in_range "MJPG mode recording's duration" "$(duration_of test1.asf)" 1.6 2.6
expect_eq "MJPG mode recording's size" \
  "$(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 "$WORK/test1.asf")" "800,600"
exit_app

# 3. A MJPG-only camera.
rm -f "$WORK"/*.asf
start_with "$MJPG_ONLY" v4l2
record_seconds 2
decodes_cleanly test0.asf
in_range "MJPG camera recording's duration" "$(duration_of test0.asf)" 1.6 2.6
exit_app

# 4. Pulled out while recording.
rm -f "$WORK"/*.asf
sed 's/^metadata-node$/metadata-node\nunplug after 45/' "$WEBCAM" >"$WORK/unplugging.txt"
start_with "$WORK/unplugging.txt" v4l2,null
record_seconds 3
postmsg --send OMBRIX WM_GETTEXT >/dev/null || fail "the program no longer answers after the unplug"
ffmpeg -nostdin -v error -i "$WORK/test0.asf" -f null - || fail "the recording cut by the unplug does not play"
exit_app

# 5. No camera at all.
# No description file: the fake set is empty, as a machine without a camera is.
start_app OMBRIX_DISPLAY=headless OMBRIX_AUDIO=tone OMBRIX_V4L2_FAKE="$WORK/none.txt" OMBRIX_CAMERAS=v4l2
postmsg --wait 15 "#32770" 0 >/dev/null || fail "no message box without a camera"
expect_eq "the box without a camera" "$(postmsg --send "#32770/65535" WM_GETTEXT)" "Verify Camera is Connected"
postmsg "#32770/1" BM_CLICK
wait_app 15
grep -qiE "no V4L2 capture camera" "$WORK/stderr" || fail "no word on why there is no camera"
echo "PASS"
