#!/usr/bin/env bash
# Whole-program CPU with a V4L2 camera beside the synthetic one: the same 640x480 YUY2 stream at
# 30 fps, previewed and then recorded, once from the NULL camera and once from a fake V4L2 webcam
# (OMBRIX_V4L2_FAKE, YUYV 640x480 at 30 fps first). The V4L2 path (mmap buffers, the stream thread,
# the feed to the pins) should cost no more than the synthetic camera's drawing (budget: at most
# 1.0 times). The fake's own frame making runs in the process too, so the figure is an upper
# bound on what a real camera's path costs.
#
# Usage: v4l2_camera_cpu_bench.sh [SECONDS]   (default 10)
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
DURATION=${1:-10}
BUDGET=1.0
START=32776
STOP=32778
WEBCAM="$(cd "$(dirname "$0")/../../tests/media/filters/camera/v4l2/fake" && pwd)/usb_webcam.txt"

# cpu_run CAMERAS [PREFIX...] : prints "preview_ticks recording_ticks" for one program's run.
cpu_run() {
  BENCH_CAMERAS=$1
  shift
  start_app "$@"
  wait_running
  grep -aqF "Video Width = 640,Height = 480" "$WORK/stderr" || fail "the camera does not start at 640x480"
  sleep 1  # past the start-up's first allocations
  local t0 t1 t2
  t0=$(cpu_ticks "$APP_PID")
  sleep "$DURATION"
  t1=$(cpu_ticks "$APP_PID")
  run_command $START
  sleep "$DURATION"
  run_command $STOP
  t2=$(cpu_ticks "$APP_PID")
  quit_app
  rm -f "$WORK"/*.asf
  echo "$((t1 - t0)) $((t2 - t1))"
}

read -r null_preview null_recording < <(cpu_run null)
read -r v4l2_preview v4l2_recording < <(cpu_run v4l2 env OMBRIX_V4L2_FAKE="$WEBCAM")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "inf"; else printf "%.2f", a / b }'; }
printf '%-28s %10s %10s\n' "over ${DURATION} s, CPU seconds" "preview" "recording"
printf '%-28s %10s %10s\n' "synthetic camera" "$(ticks_to_seconds "$null_preview")" "$(ticks_to_seconds "$null_recording")"
printf '%-28s %10s %10s\n' "fake V4L2 webcam" "$(ticks_to_seconds "$v4l2_preview")" "$(ticks_to_seconds "$v4l2_recording")"
preview_ratio=$(ratio "$v4l2_preview" "$null_preview")
recording_ratio=$(ratio "$v4l2_recording" "$null_recording")
printf '%-28s %10s %10s   (budget %s)\n' "V4L2 / synthetic" "$preview_ratio" "$recording_ratio" "$BUDGET"
awk -v p="$preview_ratio" -v r="$recording_ratio" -v b="$BUDGET" 'BEGIN { exit !(p <= b && r <= b) }' ||
  echo "over budget"
