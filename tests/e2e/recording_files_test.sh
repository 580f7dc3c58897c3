#!/usr/bin/env bash
# Numbered recordings never replace a file:
#  1. a stop while only previewing moves the number on; the next run of the program starts below
#     the numbers it left and must step over them (test2.asf of the first run is kept);
#  2. a file a user makes under the next name after it was chosen is kept, and the recording
#     takes the next free number;
#  3. two programs recording in one folder at once write two files.
# Every recording stays whole and decodable, and the debug output names the file written.
set -euo pipefail
BIN=$1
STRIPES=$2
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

SECOND_PID=""
trap '[ -z "$SECOND_PID" ] || stop_leftover "$SECOND_PID"; cleanup' EXIT

start_recorder() {
  start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
  postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
  wait_stderr_has "Still Width = " 15
}
record_one_second() {
  command $START
  sleep 1
  command $STOP
}
checksum() { md5sum "$WORK/$1" | cut -d' ' -f1; }

# 1. The first run leaves test0.asf and test2.asf; the second writes test1.asf and test3.asf.
start_recorder
record_one_second
command $STOP
record_one_second
exit_app
expect_eq "first run's files" "$(cd "$WORK" && ls -- *.asf | paste -sd,)" "test0.asf,test2.asf"
sum0=$(checksum test0.asf)
sum2=$(checksum test2.asf)
start_recorder
read_frame_size
record_one_second
record_one_second
expect_stderr_has $'Video save test3.asf\r\n'
expect_eq "first run's test0.asf" "$(checksum test0.asf)" "$sum0"
expect_eq "first run's test2.asf" "$(checksum test2.asf)" "$sum2"
for file in test0.asf test1.asf test2.asf test3.asf; do decodes_cleanly $file; done

# 2. A user's file under the name the program chose for the next recording.
echo "a user's own notes" >"$WORK/test4.asf"
mark_output
record_one_second
expect_eq "the user's test4.asf" "$(cat "$WORK/test4.asf")" "a user's own notes"
expect_since_mark_has $'Video save test5.asf\r\n'
decodes_cleanly test5.asf
expect_stderr_lacks "failed"
exit_app

# 3. Two programs in one folder: each has its own endpoint folder, and both name test6.asf.
start_recorder
(cd "$WORK" && mkdir -m 700 run2 && exec env XDG_RUNTIME_DIR="$WORK/run2" OMBRIX_DISPLAY=headless \
  OMBRIX_CAMERAS=null "$BIN/ombrix" 2>"$WORK/stderr2") &
SECOND_PID=$!
second() { XDG_RUNTIME_DIR="$WORK/run2" timeout 20 "$BIN/postmsg" "$@"; }
second --wait 15 OMBRIX 0 >/dev/null || fail "no second OMBRIX window"
deadline=$((SECONDS + 15))
until grep -qaF "Still Width = " "$WORK/stderr2"; do
  [ $SECONDS -lt $deadline ] || fail "the second program built no graph"
  sleep 0.1
done
expect_stderr_has $'Video save test6.asf\r\n'
grep -qaF $'Video save test6.asf\r\n' "$WORK/stderr2" || fail "the second program does not plan test6.asf"
command $START
second --send OMBRIX WM_COMMAND $START >/dev/null || fail "the second program did not start"
sleep 3
command $STOP
second --send OMBRIX WM_COMMAND $STOP >/dev/null || fail "the second program did not stop"
grep -qaF $'Video save test7.asf\r\n' "$WORK/stderr2" || fail "the second program does not name test7.asf"
for file in test6.asf test7.asf; do
  decodes_cleanly $file
  in_range "$file duration" "$(duration_of $file)" 2.5 3.6
done
second OMBRIX WM_COMMAND 40001 || fail "could not end the second program"
wait "$SECOND_PID" || fail "the second program ended with status $?"
SECOND_PID=""
exit_app
echo "PASS"
