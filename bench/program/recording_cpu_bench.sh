#!/usr/bin/env bash
# Whole-program CPU while recording at 640x480 with the preview running, beside ffmpeg encoding
# the same frames on one thread into ASF at our bit rate and key-frame interval.
#
# The program's user + system time is read from /proc over an idle preview and then over a
# recording of the same length; the total over the recording is compared with ffmpeg's CPU for
# as many of the camera's own frames as the file holds (budget: at most 1.2 times). ffmpeg paced
# at the camera's rate is measured too and shown beside.
#
# Usage: recording_cpu_bench.sh [SECONDS]   (default 10)
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
DURATION=${1:-10}
BUDGET=1.2
START=32776
STOP=32778
[ -x "$BIN/camera_frames_dump" ] || fail "no $BIN/camera_frames_dump: build the target camera_frames_dump"

start_app
wait_running
grep -aqF "Video Width = 640,Height = 480" "$WORK/stderr" || fail "the camera does not start at 640x480"
sleep 1  # past the start-up's first allocations

# cpu_over SECONDS [START_ID STOP_ID] : prints "ticks wall_seconds" for that stretch.
cpu_over() {
  local ticks0 wall0
  ticks0=$(cpu_ticks "$APP_PID")
  wall0=$(now)
  [ $# -gt 1 ] && run_command "$2"
  sleep "$1"
  [ $# -gt 1 ] && run_command "$3"
  echo "$(($(cpu_ticks "$APP_PID") - ticks0)) $(elapsed "$wall0" "$(now)")"
}
read -r idle_ticks idle_wall < <(cpu_over "$DURATION")
read -r rec_ticks rec_wall < <(cpu_over "$DURATION" $START $STOP)
quit_app

frames=$(video_frames "$WORK/test0.asf")
[ "${frames:-0}" -gt 0 ] || fail "test0.asf holds no video frames"
read -r bitrate keyint < <("$BIN/camera_frames_dump" 640 480 "$frames" "$WORK/camera.yuy2") ||
  fail "could not dump the camera's frames"
ffmpeg_cpu=$( { TIMEFORMAT='%3U %3S'; time ffmpeg -nostdin -v error -y -threads 1 -filter_threads 1 \
  -f rawvideo -pix_fmt yuyv422 -s 640x480 -r 30 -i "$WORK/camera.yuy2" \
  -c:v wmv2 -threads 1 -b:v "$bitrate" -g "$keyint" -f asf "$WORK/ffmpeg.asf" >/dev/null 2>&1; } 2>&1)
read -r ff_user ff_sys <<<"$ffmpeg_cpu"
ff_seconds=$(awk -v u="$ff_user" -v s="$ff_sys" 'BEGIN { printf "%.2f", u + s }')
[ "$(video_frames "$WORK/ffmpeg.asf")" = "$frames" ] || fail "ffmpeg did not encode all $frames frames"
# The same encode read at 30 fps (-re), as a recorder gets its frames: each frame then finds the
# caches cold, which costs the encoder more than in a tight loop. Shown beside, not judged.
paced_cpu=$( { TIMEFORMAT='%3U %3S'; time ffmpeg -nostdin -v error -y -re -threads 1 -filter_threads 1 \
  -f rawvideo -pix_fmt yuyv422 -s 640x480 -r 30 -i "$WORK/camera.yuy2" \
  -c:v wmv2 -threads 1 -b:v "$bitrate" -g "$keyint" -f asf "$WORK/ffmpeg-paced.asf" >/dev/null 2>&1; } 2>&1)
read -r paced_user paced_sys <<<"$paced_cpu"
paced_seconds=$(awk -v u="$paced_user" -v s="$paced_sys" 'BEGIN { printf "%.2f", u + s }')

idle=$(ticks_to_seconds "$idle_ticks")
total=$(ticks_to_seconds "$rec_ticks")
# The idle preview's CPU scaled to the recording's wall time, so the two stretches compare.
increment=$(awk -v t="$total" -v i="$idle" -v iw="$idle_wall" -v rw="$rec_wall" 'BEGIN { printf "%.2f", t - i * rw / iw }')
ratio=$(awk -v a="$total" -v b="$ff_seconds" 'BEGIN { printf "%.3f", a / b }')
increment_ratio=$(awk -v a="$increment" -v b="$ff_seconds" 'BEGIN { printf "%.3f", a / b }')

echo "view: $DISPLAY_MODE (DISPLAY=${DISPLAY:-unset}); $frames frames at 640x480, $bitrate b/s, key frame every $keyint"
printf "idle preview:          %6s s CPU over %s s\n" "$idle" "$idle_wall"
printf "recording + preview:   %6s s CPU over %s s (start to stop done)\n" "$total" "$rec_wall"
printf "recording's increment: %6s s CPU (total less the idle preview's rate)\n" "$increment"
printf "anchor, ffmpeg -threads 1 wmv2/asf: %s s CPU (user %s, sys %s)\n" "$ff_seconds" "$ff_user" "$ff_sys"
echo "ratio, whole program while recording / ffmpeg: $ratio (budget <= $BUDGET: $(verdict "$ratio <= $BUDGET"))"
echo "ratio, recording's increment / ffmpeg:         $increment_ratio"
printf "ffmpeg paced at 30 fps (-re): %s s CPU; whole program / paced ffmpeg: %s\n" "$paced_seconds" \
  "$(awk -v a="$total" -v b="$paced_seconds" 'BEGIN { printf "%.3f", a / b }')"
