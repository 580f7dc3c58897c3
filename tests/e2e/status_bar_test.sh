#!/usr/bin/env bash
# The main window's status bar, read from outside as its window text (the parts joined by tabs:
# camera, format, rate and drops, recording, message), headless with the NULL camera:
#  1. idle: the camera, its format, the measured rate and "Ready";
#  2. recording: "REC mm:ss" counting up with the file's name; paused: the time held still;
#     resumed: counting on from there; stopped: "Ready" again;
#  3. a still: "Saved" with the still's file;
#  4. a recording into a read-only folder: the failure with its reason and the file's name, kept
#     after the stop;
#  5. another size chosen in the Capture Pin dialog: the format part names the size now streaming.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

STILL=32772
BAR=OMBRIX/2

status() { postmsg --send "$BAR" WM_GETTEXT || fail "could not read the status bar"; }
part() { status | cut -f "$1"; }  # PART (1 camera .. 5 message)
# wait_part PART REGEX SECONDS : waits until the part matches (the bar is updated four times a second).
wait_part() {
  local deadline=$((SECONDS + $3))
  until part "$1" | grep -qE -- "$2"; do
    [ $SECONDS -lt $deadline ] || fail "status part $1 is '$(part "$1")', expected /$2/ (line: '$(status)')"
    sleep 0.1
  done
}
seconds_of() { awk -F'[ :]' '{ print $2 * 60 + $3 }' <<<"$1"; }  # "REC 01:02 ..." -> 62

MOUNTED=""
trap '[ -z "$MOUNTED" ] || umount -l "$MOUNTED" 2>/dev/null || true; cleanup' EXIT
# A folder nothing can be written to: a read-only file system as root (who may write anywhere
# else), a folder without write permission otherwise.
make_read_only_folder() {  # FOLDER
  mkdir -p "$WORK/$1"
  if [ "$(id -u)" = 0 ]; then
    mount -t tmpfs -o size=1m,ro ombrix-test "$WORK/$1" || fail "could not mount a read-only tmpfs"
    MOUNTED="$WORK/$1"
  else
    chmod a-w "$WORK/$1"
  fi
}

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
read_frame_size

# 1. Idle.
wait_part 3 '^[0-9]+(\.[0-9])? fps, [0-9]+ dropped$' 10
expect_eq "camera part" "$(part 1)" "CAM1:"
part 2 | grep -qE "^${width}x${height} YUY2 @ [0-9.]+ fps\$" || fail "format part is '$(part 2)'"
expect_eq "recording part when idle" "$(part 4)" "Ready"
expect_eq "message part when idle" "$(part 5)" ""

# 2. Recording, paused, resumed, stopped.
command $START
wait_part 4 '^REC 00:0[0-9] test0\.asf$' 5
wait_part 4 '^REC 00:0[2-9] test0\.asf$' 10
command $PAUSE
wait_part 4 '^Paused 00:[0-9]{2}$' 5
held=$(part 4)
sleep 1.5
expect_eq "paused time after 1.5 s" "$(part 4)" "$held"
command $PAUSE
wait_part 4 '^REC ' 5
resumed=$(part 4)
[ "$(seconds_of "$resumed")" -ge "$(seconds_of "$held")" ] || fail "resumed at '$resumed' after '$held'"
[ "$(seconds_of "$resumed")" -le "$(($(seconds_of "$held") + 1))" ] || fail "the pause was counted: '$resumed' after '$held'"
command $STOP
wait_part 4 '^Ready$' 5
expect_eq "message part after a whole recording" "$(part 5)" ""
[ -s "$WORK/test0.asf" ] || fail "no test0.asf"

# 3. A still.
command $STILL
wait_part 5 '^Saved test[0-9]+\.jpg$' 5
still=$(part 5)
[ -s "$WORK/${still#Saved }" ] || fail "the status names ${still#Saved }, which is not there: $(ls "$WORK")"

# 4. A recording whose file cannot be created.
make_read_only_folder ro
capture_parameters '1012=ro/take%d.asf'
command $START
# The file the framework tried to create, as its failure line names it.
refused=$(grep -aoP 'Cannot create the video file \Kro/take[0-9]+\.asf' "$WORK/stderr" | tail -n 1)
[ -n "$refused" ] || fail "no failure line for the read-only folder"
wait_part 5 "^Recording failed: (the file system is read-only|permission denied) \\($refused\\)\$" 5
command $STOP
wait_part 4 '^Ready$' 5
failed=$(part 5)
expect_eq "message part after the failed recording's stop" "${failed#Recording failed: * (}" "$refused)"

# 5. The format after a Capture Pin change (entry 6 is 1920x1080 with the NULL camera).
open_dialog 32771 "Capture Pin"
chosen=$(postmsg --send "Capture Pin/1201" CB_GETLBTEXT 6) || fail "could not read the Capture Pin entry"
chosen_size=$(grep -oE '^[0-9]+x[0-9]+' <<<"$chosen" || true)
[ -n "$chosen_size" ] && [ "$chosen_size" != "${width}x$height" ] || fail "entry 6 is '$chosen', not another size"
postmsg --send "Capture Pin/1201" CB_SETCURSEL 6 >/dev/null
postmsg "Capture Pin/1197" BM_CLICK || fail "could not press OK"
wait_closed "Capture Pin"
wait_part 2 "^$chosen_size YUY2 @ [0-9.]+ fps\$" 10

exit_app
echo "PASS"
