#!/usr/bin/env bash
# Starts the program headless with the NULL camera and checks the live preview it builds at
# start-up, as its debug output and the "Actual Frame Rate" box show it:
#  1. the graph is built and run: the first file name, the capability count and both formats;
#  2. "Actual Frame Rate" reports about 30 frames per second and no dropped frame;
#  3. previewing alone writes no file, and E&xit ends the program with 0.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"

# 1. The start-up sequence ends with the still format's size.
wait_stderr_has "Still Width = " 15
expect_stderr_has "Find Ombrix Display"
expect_stderr_has $'Video save test0.asf\r\n'
expect_stderr_has $'Video Width = 640,Height = 480\r\n'
count=$(grep -aoP 'WndProc : g_NumofCaptureResolutions = \K[0-9]+' "$WORK/stderr" | head -n 1)
[ -n "$count" ] && [ "$count" -gt 0 ] || fail "no capture capability count (got '$count')"
expect_stderr_lacks "Vantrel:"
expect_stderr_lacks "failed."

# 2. The renderer's measured rate settles near the camera's 30 fps; each look is a box to close.
# Under ThreadSanitizer the program runs several times slower: frames must flow, at any rate.
lowest_rate=27
[ "${OMBRIX_TEST_SANITIZER:-}" != thread ] || lowest_rate=1
rate=""
dropped=""
deadline=$((SECONDS + 20))
while :; do
  postmsg OMBRIX WM_COMMAND 32779 || fail "could not choose Actual Frame Rate"
  postmsg --wait 10 "#32770" 0 >/dev/null || fail "no frame rate box"
  text=$(postmsg --send "#32770/65535" WM_GETTEXT)
  postmsg "#32770/1" BM_CLICK || fail "could not close the frame rate box"
  [[ "$text" =~ ^Frame\ Rate\ ([0-9]+)\ Frame\ Dropped\ ([0-9]+)$ ]] || fail "frame rate box says '$text'"
  rate=${BASH_REMATCH[1]}
  dropped=${BASH_REMATCH[2]}
  [ "$rate" -ge "$lowest_rate" ] && [ "$rate" -le 33 ] && break
  [ $SECONDS -lt $deadline ] || fail "measured rate $rate fps, expected about 30"
  sleep 0.5
done
if [ "${OMBRIX_TEST_SANITIZER:-}" != thread ]; then
  expect_eq "frames dropped" "$dropped" 0
  expect_stderr_has $'CCaptureFramework: statData->lFramesDropped. 0 \r\n'
fi

# 3. Nothing is recorded until a recording starts.
exit_app
[ ! -e "$WORK/test0.asf" ] || fail "previewing wrote test0.asf"
echo "PASS"
