#!/usr/bin/env bash
# Starts the program headless with the NULL camera and uses "Video Capture Pin" (32771):
#  1. the list holds one entry per capture capability, in the camera's order, the current format
#     (640x480 at 30 fps) selected;
#  2. OK on another entry rebuilds the graph with it and a still of the same size: the preview
#     runs again and the next still is 320x240;
#  3. reopening selects the new entry; Cancel and OK on it change nothing.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
DIALOG="Capture Pin"

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15


# 1.
open_dialog 32771 "$DIALOG"
count=$(postmsg --send "$DIALOG/1201" CB_GETCOUNT)
entries=()
for ((i = 0; i < count; i++)); do entries+=("$(postmsg --send "$DIALOG/1201" CB_GETLBTEXT "$i")"); done
expect_eq "capability list" "$(printf '%s|' "${entries[@]}")" \
  "640x480 YUY2 @ 30 fps|320x240 YUY2 @ 30 fps|320x240 YUY2 @ 15 fps|176x144 YUY2 @ 30 fps|176x144 YUY2 @ 15 fps|1280x720 YUY2 @ 30 fps|1920x1080 YUY2 @ 30 fps|"
expect_stderr_has "WndProc : g_NumofCaptureResolutions = $count"
expect_eq "selected entry" "$(postmsg --send "$DIALOG/1201" CB_GETCURSEL)" 0

# 2. The second entry, as a user picks it, then OK.
postmsg --send "$DIALOG/1201" CB_SETCURSEL 1 >/dev/null
postmsg "$DIALOG/1197" BM_CLICK || fail "could not press OK"
wait_closed "$DIALOG"
expect_stderr_has $'Found Still Profile 320,240\r\n'
expect_stderr_lacks "SetFormat Fails"
expect_stderr_lacks "Vantrel:"
postmsg --send OMBRIX WM_COMMAND 32772 >/dev/null || fail "could not choose Still Capture"
[ -s "$WORK/test0.jpg" ] || fail "no still after the rebuild: $(ls "$WORK")"
expect_eq "still size" "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$WORK/test0.jpg")" "320,240"
# The preview runs again at the camera's rate.
postmsg OMBRIX WM_COMMAND 32779 || fail "could not choose Actual Frame Rate"
postmsg --wait 10 "#32770" 0 >/dev/null || fail "no frame rate box"
text=$(postmsg --send "#32770/65535" WM_GETTEXT)
postmsg "#32770/1" BM_CLICK || fail "could not close the frame rate box"
[[ "$text" =~ ^Frame\ Rate\ ([0-9]+)\ Frame ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "frame rate box says '$text'"

# 3. The list opens on the choice; Cancel after another pick and OK on the same entry keep it.
open_dialog 32771 "$DIALOG"
expect_eq "selected entry after OK" "$(postmsg --send "$DIALOG/1201" CB_GETCURSEL)" 1
postmsg --send "$DIALOG/1201" CB_SETCURSEL 5 >/dev/null
postmsg "$DIALOG/1196" BM_CLICK || fail "could not press Cancel"
wait_closed "$DIALOG"
open_dialog 32771 "$DIALOG"
expect_eq "selected entry after Cancel" "$(postmsg --send "$DIALOG/1201" CB_GETCURSEL)" 1
postmsg "$DIALOG/1197" BM_CLICK || fail "could not press OK"
wait_closed "$DIALOG"
expect_eq "profiles found" "$(grep -ac 'Found Still Profile' "$WORK/stderr")" 1

exit_app
echo "PASS"
