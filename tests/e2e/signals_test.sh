#!/usr/bin/env bash
# SIGINT (Ctrl+C), SIGTERM (a session manager) and SIGHUP (the terminal closing) end the program
# headless as "E&xit" does, with a recording in progress: it exits with status 0 within a few
# seconds, and test0.asf is finalised: its duration is the time recorded, ffmpeg decodes it, its
# header no longer says broadcast and it has a Simple Index. Once more with SIGINT while the Video
# Property dialog is open over the recording: the dialog ends first, then the main window.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

VIDEO_PROPERTY=32773
VIDEO_DIALOG="Camera Video  Properties"
TWO_FRAMES=0.0667  # at the NULL camera's 30 fps
EXIT_DEADLINE=10

# wait_exit SECONDS : waits for the program to end; sets APP_RC and EXITED (when it was seen gone,
# to within 10 ms). On the deadline it kills the program, as a hung close ignores a second signal.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$APP_PID" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      kill -KILL "$APP_PID" 2>/dev/null || true
      fail "program still running $1 s after the signal"
    fi
    sleep 0.01
  done
  EXITED=$EPOCHREALTIME
  set +e
  wait "$APP_PID"
  APP_RC=$?
  set -e
  APP_PID=""
}
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }  # EARLIER LATER
finalised() {  # FILE : the header of a finished file, as mediainfo reads it
  local details
  details=$(mediainfo --Details=1 "$WORK/$1")
  grep -qE '^ *[0-9A-F]+ +Broadcast: +No$' <<<"$details" || fail "$1 still says broadcast (not finalised)"
  grep -qE '^[0-9A-F]+ Simple Index \(' <<<"$details" || fail "$1 has no Simple Index"
}

# record_then_signal SIGNAL [dialog] : one run of the program, ended by SIGNAL after ~3 s of recording.
record_then_signal() {
  local signal=$1 with=${2:-}
  # A shell starts a background job with SIGINT ignored, and the program leaves a signal it finds
  # ignored so (as nohup asks); env gives the program the dispositions of a terminal's foreground.
  start_app --default-signal=INT,TERM,HUP OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
  postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
  wait_stderr_has "Still Width = " 15

  command $START
  local started=$EPOCHREALTIME
  if [ "$with" = dialog ]; then
    # Posted: the command's handler returns only when the dialog closes.
    postmsg OMBRIX WM_COMMAND $VIDEO_PROPERTY || fail "could not choose Video Property"
    postmsg --wait 10 "$VIDEO_DIALOG" 0 >/dev/null || fail "no '$VIDEO_DIALOG' dialog"
  fi
  sleep 3
  [ "$with" != dialog ] || postmsg "$VIDEO_DIALOG" 0 >/dev/null || fail "the dialog closed before the signal"
  local signalled=$EPOCHREALTIME
  kill -s "$signal" "$APP_PID"
  wait_exit $EXIT_DEADLINE
  expect_eq "exit status after SIG$signal" "$APP_RC" 0

  # The bound on the file's duration D, against the time T between the start command's return
  # and the signal, as this script saw them:
  #  - the start command returns once the first frame has flowed to the file, so the file begins
  #    before T does, by the reply's latency (well under a frame);
  #  - an exit stops no stream at a chosen time (unlike Stop Capture, which cuts at the graph's
  #    position when it is chosen): the main window's destruction stops the graph, and what flowed
  #    until then is in the file, so the file ends after the signal by the stop's latency, which
  #    lies within the time L from the signal to the program's exit;
  #  - each end is counted in whole frames.
  # Hence T - 2 frames <= D <= T + L + 2 frames.
  local recorded exit_latency duration
  recorded=$(seconds_between "$started" "$signalled")
  exit_latency=$(seconds_between "$signalled" "$EXITED")
  duration=$(duration_of test0.asf)
  echo "SIG$signal${with:+ with the dialog}: recorded ${recorded} s, file ${duration} s, exit ${exit_latency} s after the signal"
  in_range "test0.asf duration after SIG$signal ${with} (recorded ${recorded} s, exit ${exit_latency} s after the signal)" \
    "$duration" "$(awk -v t="$recorded" -v f=$TWO_FRAMES 'BEGIN { print t - f }')" \
    "$(awk -v t="$recorded" -v l="$exit_latency" -v f=$TWO_FRAMES 'BEGIN { print t + l + f }')"
  decodes_cleanly test0.asf
  finalised test0.asf
  expect_stderr_lacks "Vantrel:"
  expect_stderr_lacks "failed"
  rm -f "$WORK"/*.asf
}

record_then_signal INT
record_then_signal TERM
record_then_signal HUP
record_then_signal INT dialog
echo "PASS"
