#!/usr/bin/env bash
# A recording whose file cannot be written says so at once and is never counted as a success,
# and the next recording after the fault is cleared works:
#  1. a read-only folder: Start Capture fails with the file's name and the reason;
#  2. a name taken by a folder (a pattern without a number): the same;
#  3. a disk that fills up while recording: the failure line comes while recording, Stop counts
#     only the frames written, and the file is cut at its last whole packet and still plays.
# The folders are small tmpfs mounts made here, so this runs as root.
set -euo pipefail
BIN=$1
STRIPES=$2
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the test file systems are mounted here, which needs root"
  exit 77
fi
MOUNTS=()
trap 'for m in "${MOUNTS[@]}"; do umount -l "$m" 2>/dev/null || true; done; cleanup' EXIT
mount_tmpfs() {  # FOLDER OPTIONS
  mkdir -p "$WORK/$1"
  mount -t tmpfs -o "$2" ombrix-test "$WORK/$1" || fail "could not mount a tmpfs on $1"
  MOUNTS+=("$WORK/$1")
}
# The start and the stop of a recording whose file fails: the failure lines and no success count.
expect_failed_recording() {  # REASON
  expect_since_mark_has "$1"
  expect_since_mark_has "frames written before the recording failed"
  expect_since_mark_has "Stopping the video capture failed."
  expect_since_mark_lacks "frames processed"
}
# A 1 s recording that works: its file decodes and Stop counts its frames.
record_whole_file() {  # FILE
  mark_output
  command $START
  sleep 1
  command $STOP
  expect_since_mark_lacks "failed"
  expect_since_mark_has "frames processed"
  decodes_cleanly "$1"
}

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
read_frame_size

# 1. A read-only folder.
mount_tmpfs ro size=4m,ro
capture_parameters '1012=ro/take%d.asf'
mark_output
command $START
expect_since_mark_has "CCaptureFramework: Cannot create the video file ro/take0.asf: the file system is read-only."
expect_since_mark_has "Vantrel: Starting the video capture failed."
command $STOP
expect_failed_recording "read-only"
[ -z "$(ls -A "$WORK/ro")" ] || fail "a file appeared in the read-only folder"
mount -o remount,rw "$WORK/ro"
record_whole_file ro/take1.asf

# 2. A name without a number, taken by a folder.
mkdir "$WORK/taken.asf"
capture_parameters '1012=taken.asf'
mark_output
command $START
expect_since_mark_has "CCaptureFramework: Cannot create the video file taken.asf: the name is a folder."
command $STOP
expect_failed_recording "the name is a folder"
rmdir "$WORK/taken.asf"
record_whole_file taken.asf

# 3. A disk that fills up while recording.
mount_tmpfs small size=256k
capture_parameters '1012=small/full%d.asf'
mark_output
command $START
# Said while the recording goes on, not only at Stop.
wait_stderr_has "CCaptureFramework: Writing the video file small/full" 20
expect_since_mark_has "failed: no space left on the device."
command $STOP
expect_failed_recording "no space left"
written=$(output_since_mark | grep -aoP '\K[0-9]+(?= frames written before the recording failed)' | tail -n 1)
cut=$(cd "$WORK/small" && ls -- *.asf)
expect_eq "files on the full disk" "$(wc -w <<<"$cut")" 1
frames=$(sequences "small/$cut" | grep -c '^[0-9]*$' || true)
[ "$frames" -gt 0 ] || fail "the cut file small/$cut holds no frame"
# The count is of the frames delivered before the failed write: a frame or two of them may sit in
# the packet that could not be written, and the frame being delivered when the write failed (not
# counted) may already stand whole in the packets before it.
in_range "frames in small/$cut against the $written counted" "$frames" $((written - 3)) $((written + 1))
ffmpeg -nostdin -v error -i "$WORK/small/$cut" -f null - || fail "the cut file does not play"
mount -o remount,size=64m "$WORK/small"
next=$(grep -aoP 'Video save \Ksmall/full[0-9]+\.asf' "$WORK/stderr" | tail -n 1)
record_whole_file "$next"

exit_app
echo "PASS"
