#!/usr/bin/env bash
# Drives the Capture Parameters dialog from outside, as command 32775 can only be reached, with two
# synthetic cameras, headless:
#  1. the dialog opens on the defaults (both cameras, camera 0, default patterns, flag set 87);
#  2. without "VideoRenderer" the rebuilt graph has no preview: "Actual Frame Rate" writes why and
#     shows no box; "Intelliconnect" never checks itself; the new still pattern names the next still;
#  3. the close box keeps the patterns in use while the unchecked renderer stays off;
#  4. a 300-character video pattern is kept as its first 259 characters;
#  5. choosing the second camera rebuilds on it: its still shows the second camera's scene.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"

DIALOG=CaptureParameters
STARTUP_END="Still Width = "  # the last line of each graph start-up sequence
NO_RENDERER="GetVideoRenderStats:  VideoRendererBasicVideo is NULL"


# wait_file NAME SECONDS : waits until the file exists in the program's folder.
wait_file() {
  local deadline=$((SECONDS + $2))
  until [ -s "$WORK/$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "no file $1 after $2 s: $(ls "$WORK")"
    sleep 0.1
  done
}

builds=1
# ends_with_rebuild HOW : ends the dialog with OK or the close box and waits for the new graph.
ends_with_rebuild() {
  if [ "$1" = ok ]; then postmsg "$DIALOG/1013" BM_CLICK; else postmsg "$DIALOG" WM_CLOSE; fi
  builds=$((builds + 1))
  wait_count "$STARTUP_END" $builds 15
}
check() { postmsg --send "$DIALOG/$1" BM_GETCHECK; }

# Mean colour of a patch of the scene's background, above the colour bars and between grid lines.
background() { convert "$WORK/$1" -crop 10x10+125+20 -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null,null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_count "$STARTUP_END" 1 15
postmsg OMBRIX WM_COMMAND 32772
wait_file test0.jpg 10

# 1. Defaults.
open_dialog 32775 "$DIALOG"
expect_eq "driver count" "$(postmsg --send "$DIALOG/1010" CB_GETCOUNT)" 2
expect_eq "driver 0" "$(postmsg --send "$DIALOG/1010" CB_GETLBTEXT 0)" "CAM1:"
expect_eq "driver 1" "$(postmsg --send "$DIALOG/1010" CB_GETLBTEXT 1)" "CAM2:"
expect_eq "driver selection" "$(postmsg --send "$DIALOG/1010" CB_GETCURSEL)" 0
expect_eq "still pattern" "$(postmsg --send "$DIALOG/1011" WM_GETTEXT)" "test%d.jpg"
expect_eq "video pattern" "$(postmsg --send "$DIALOG/1012" WM_GETTEXT)" "test%d.asf"
for id in 1002 1000 1001 1005 1003; do expect_eq "box $id" "$(check $id)" 1; done
for id in 1008 1006 1007 1009; do expect_eq "box $id" "$(check $id)" 0; done

# 2. No renderer, and a new still pattern.
postmsg --send "$DIALOG/1000" BM_CLICK >/dev/null
expect_eq "VideoRenderer after a click" "$(check 1000)" 0
postmsg --send "$DIALOG/1008" BM_CLICK >/dev/null
expect_eq "Intelliconnect after a click" "$(check 1008)" 0
postmsg --send "$DIALOG/1011" WM_SETTEXT 0 'shot%d.jpg' >/dev/null
ends_with_rebuild ok
postmsg OMBRIX WM_COMMAND 32779
wait_count "$NO_RENDERER" 1 10
if postmsg --list | grep -qP '\t#32770\t'; then fail "a box opened without a renderer: $(postmsg --list)"; fi
postmsg OMBRIX WM_COMMAND 32772
wait_file shot0.jpg 10

# 3. The close box: the patterns stay, the flag change stands.
open_dialog 32775 "$DIALOG"
expect_eq "VideoRenderer on reopening" "$(check 1000)" 1
postmsg --send "$DIALOG/1011" WM_SETTEXT 0 'gone%d.jpg' >/dev/null
postmsg --send "$DIALOG/1000" BM_CLICK >/dev/null
ends_with_rebuild close
postmsg OMBRIX WM_COMMAND 32779
wait_count "$NO_RENDERER" 2 10
postmsg OMBRIX WM_COMMAND 32772
wait_file shot1.jpg 10
[ ! -e "$WORK/gone0.jpg" ] || fail "the close box took the edited still pattern"

# 4. A 300-character video pattern; the next graph names its file from the 259 kept.
long=$(printf 'v%.0s' $(seq 300))
open_dialog 32775 "$DIALOG"
postmsg --send "$DIALOG/1012" WM_SETTEXT 0 "$long" >/dev/null
expect_eq "video pattern box" "$(postmsg --send "$DIALOG/1012" WM_GETTEXT)" "$long"
ends_with_rebuild ok
open_dialog 32775 "$DIALOG"
ends_with_rebuild close
grep -aqP "Video save v{259}\r$" "$WORK/stderr" || fail "no 'Video save' of the 259 characters kept"

# 5. The second camera: a choice in the combo box (its selection change notification).
open_dialog 32775 "$DIALOG"
postmsg --send "$DIALOG/1010" CB_SETCURSEL 1 >/dev/null
postmsg "$DIALOG" WM_COMMAND $(((1 << 16) | 1010)) "@$DIALOG/1010"
ends_with_rebuild ok
postmsg OMBRIX WM_COMMAND 32772
# OK in step 4 took the still pattern as every opening shows it: the default again.
wait_file test1.jpg 10
read -r r0 g0 b0 <<<"$(background shot0.jpg)"
read -r r1 g1 b1 <<<"$(background test1.jpg)"
[ "$b0" -gt "$g0" ] || fail "camera 0's background is not its blue-grey ($r0 $g0 $b0)"
[ "$g1" -gt "$b1" ] || fail "camera 1's background is not its green ($r1 $g1 $b1)"

expect_stderr_lacks "Vantrel: Selecting the camera device failed."
expect_stderr_lacks "Vantrel: Retrieving the driver list failed."
postmsg OMBRIX WM_COMMAND 40001
wait_app 15
expect_eq "exit code after E&xit" "$APP_RC" 0
echo "PASS"
