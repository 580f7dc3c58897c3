#!/usr/bin/env bash
# Whole-program CPU while recording with the preview running, beside ffmpeg encoding the same
# frames on one thread into ASF at our bit rate and key-frame interval.
#
# The program's user + system time is read from /proc over an idle preview and then over a
# recording of the same length; the total over the recording is compared with ffmpeg's CPU for
# as many of the camera's own frames as the file holds, read at 30 fps (-re) as a recorder gets
# them (budget at 640x480: at most 1.0 times drawn on X11, 0.85 headless; 1920x1080 drawn 1.2).
# ffmpeg encoding the same frames as fast as it can is shown beside.
#
# Usage: recording_cpu_bench.sh [SECONDS] [WIDTHxHEIGHT]   (default 10 640x480)
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
DURATION=${1:-10}
SIZE=${2:-640x480}
WIDTH=${SIZE%x*}
HEIGHT=${SIZE#*x}
START=32776
STOP=32778
[ -x "$BIN/camera_frames_dump" ] || fail "no $BIN/camera_frames_dump: build the target camera_frames_dump"
case "$SIZE/$DISPLAY_MODE" in
  640x480/headless) BUDGET=0.85 ;;
  640x480/*) BUDGET=1.0 ;;
  1920x1080/headless) BUDGET="" ;;
  1920x1080/*) BUDGET=1.2 ;;
  *) BUDGET="" ;;
esac

start_app
wait_running
grep -aqF "Video Width = 640,Height = 480" "$WORK/stderr" || fail "the camera does not start at 640x480"
[ "$SIZE" = 640x480 ] || choose_size "$SIZE YUY2 @ 30 fps"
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
rm -f "$WORK/test0.asf"
read -r bitrate keyint < <("$BIN/camera_frames_dump" "$WIDTH" "$HEIGHT" "$frames" "$WORK/camera.yuy2") ||
  fail "could not dump the camera's frames"
ff_seconds=$(ffmpeg_cpu "$SIZE" "$bitrate" "$keyint" "$WORK/camera.yuy2" "$WORK/ffmpeg.asf")
[ "$(video_frames "$WORK/ffmpeg.asf")" = "$frames" ] || fail "ffmpeg did not encode all $frames frames"
# Paced, each frame finds the caches cold, which costs the encoder more than in a tight loop.
paced_seconds=$(ffmpeg_cpu "$SIZE" "$bitrate" "$keyint" "$WORK/camera.yuy2" "$WORK/ffmpeg-paced.asf" -re)
rm -f "$WORK/camera.yuy2"

idle=$(ticks_to_seconds "$idle_ticks")
total=$(ticks_to_seconds "$rec_ticks")
# The idle preview's CPU scaled to the recording's wall time, so the two stretches compare.
increment=$(awk -v t="$total" -v i="$idle" -v iw="$idle_wall" -v rw="$rec_wall" 'BEGIN { printf "%.2f", t - i * rw / iw }')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "inf" }'; }
paced_ratio=$(ratio "$total" "$paced_seconds")

echo "view: $DISPLAY_MODE (DISPLAY=${DISPLAY:-unset}); $frames frames at $SIZE, $bitrate b/s, key frame every $keyint"
printf "idle preview:          %6s s CPU over %s s\n" "$idle" "$idle_wall"
printf "recording + preview:   %6s s CPU over %s s (start to stop done)\n" "$total" "$rec_wall"
printf "recording's increment: %6s s CPU (total less the idle preview's rate)\n" "$increment"
printf "anchor, ffmpeg -threads 1 wmv2/asf paced at 30 fps (-re): %s s CPU; free-running: %s s\n" "$paced_seconds" "$ff_seconds"
if [ -n "$BUDGET" ]; then
  echo "ratio, whole program while recording / paced ffmpeg: $paced_ratio (budget <= $BUDGET: $(verdict "$paced_ratio <= $BUDGET"))"
else
  echo "ratio, whole program while recording / paced ffmpeg: $paced_ratio"
fi
echo "ratio, whole program while recording / free ffmpeg:  $(ratio "$total" "$ff_seconds")"
echo "ratio, recording's increment / free ffmpeg:          $(ratio "$increment" "$ff_seconds")"
report "recording_${SIZE}_${DISPLAY_MODE}" "$total" "$paced_seconds" "$ff_seconds" "$rec_wall"
report "idle_${SIZE}_${DISPLAY_MODE}" "$idle" "$idle_wall"
