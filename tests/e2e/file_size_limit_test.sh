#!/usr/bin/env bash
# A file-size limit (ulimit -f) reached while recording is a write failure like a full disk: the
# program says so, Stop reports the failure, the file holds its whole packets and plays, and the
# program stays up and ends normally. SIGXFSZ never ends it.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

# 400 KiB: a few seconds of the synthetic camera's recording.
start_app bash -c 'ulimit -f 400 && exec "$@"' limit env OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
command $START
wait_stderr_has "CCaptureFramework: Writing the video file test0.asf failed" 30
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended at the file-size limit"
command $STOP
expect_stderr_has "frames written before the recording failed"
[ "$(stat -c %s "$WORK/test0.asf")" -le $((400 * 1024)) ] || fail "test0.asf is past the limit"
ffmpeg -nostdin -v error -i "$WORK/test0.asf" -f null - || fail "the cut file does not play"
postmsg --send OMBRIX WM_GETTEXT >/dev/null || fail "the program no longer answers"
exit_app
echo "PASS"
