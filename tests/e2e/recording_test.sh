#!/usr/bin/env bash
# Records with the NULL camera, headless, through the recording commands:
#  1. "Start Capture", 3 s, "Stop Capture": test0.asf is a WMV2 ASF of about 3 s and 90 frames
#     that ffmpeg decodes without error, whose frames count up without a gap, with the header's
#     title, author, copyright, description and rating;
#  2. a second "Start Capture" while recording only shows "Already Video Recording"; a pause and a
#     resume leave one gap of about the paused stretch in test1.asf, repeat no frame, and leave
#     the pause out of its duration;
#  3. "Pause/Resume" and "Stop Capture" while only previewing complete at once (a stream that is
#     not flowing is confirmed stopped at once) and write no file;
#  4. with the audio capture filter chosen in Capture Parameters, a start, stop and start again
#     give two files with a video and an audio stream each.
set -euo pipefail
BIN=$1
STRIPES=$2
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
read_frame_size

# 1. A 3 s recording.
command $START
sleep 3
command $STOP
decodes_cleanly test0.asf
seq0=$(sequences test0.asf)
grep -qv '^[0-9]*$' <<<"$seq0" && fail "test0.asf has frames whose stripe does not read"
in_range "test0.asf frames" "$(wc -l <<<"$seq0")" 80 100
expect_eq "test0.asf gaps" "$(jumps <<<"$seq0")" ""
in_range "test0.asf duration" "$(duration_of test0.asf)" 2.7 3.4
info=$(mediainfo "$WORK/test0.asf")
for text in "Title of the ASF File" "Author of the ASF File" "Copyright of the ASF File" \
  "Description of the ASF File" "Rating of the ASF File" "WMV2 Video"; do
  grep -qF "$text" <<<"$info" || fail "mediainfo of test0.asf lacks '$text': $info"
done
expect_stderr_has $'Video save test1.asf\r\n'

# 2. A second start while recording, then a pause and a resume.
command $START
postmsg OMBRIX WM_COMMAND $START || fail "could not post the second Start Capture"
postmsg --wait 10 "#32770" 0 >/dev/null || fail "no box on the second Start Capture"
expect_eq "second start" "$(postmsg --send "#32770/65535" WM_GETTEXT)" "Already Video Recording"
postmsg "#32770/1" BM_CLICK || fail "could not close the box"
sleep 1.5
command $PAUSE
sleep 1.5
command $PAUSE
sleep 1.5
command $STOP
decodes_cleanly test1.asf
seq1=$(sequences test1.asf)
in_range "test1.asf frames" "$(wc -l <<<"$seq1")" 70 110
gaps=$(jumps <<<"$seq1")
[[ "$gaps" =~ ^[0-9]+\ $ ]] || fail "test1.asf should have exactly one forward gap, has '$gaps'"
in_range "test1.asf paused frames" "$((${gaps% } - 1))" 30 60
# The pause is left out of the file's time line: the duration is that of the frames recorded.
frames1=$(wc -l <<<"$seq1")
duration1=$(duration_of test1.asf)
in_range "test1.asf duration" "$duration1" "$(awk -v n="$frames1" 'BEGIN { print (n - 2) / 30 }')" \
  "$(awk -v n="$frames1" 'BEGIN { print (n + 2) / 30 }')"

# 3. Nothing is recording: both commands come back at once.
command $PAUSE
command $STOP
[ ! -e "$WORK/test2.asf" ] || fail "a stop while previewing wrote test2.asf"

# 4. Audio as well.
capture_parameters +1006
before=$(cd "$WORK" && ls -- *.asf)
command $START
sleep 1.5
command $STOP
command $START
sleep 1.5
command $STOP
made=$(cd "$WORK" && ls -- *.asf | grep -vxF "$before" || true)
expect_eq "files with audio" "$(wc -w <<<"$made")" 2
for file in $made; do
  expect_eq "$file streams" "$(stream_types "$file")" "audio,video"
  decodes_cleanly "$file"
done

expect_stderr_lacks "Vantrel:"
expect_stderr_lacks "failed"
exit_app
echo "PASS"
