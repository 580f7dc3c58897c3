#!/usr/bin/env bash
# Live preview and recording at 1920x1080, 30 fps, in real time on two cores: no frame may be
# lost. The size is chosen in the Capture Pin dialog; then the program records, and the drops are
# read three ways: the buffering filter's buffer-full events in the debug output, the "Actual
# Frame Rate" box (the preview renderer's own count), and the file itself, whose frames carry
# their sequence number in a stripe: every step other than +1 is a lost or repeated frame.
#
# Usage: hd_recording_drops_bench.sh [SECONDS]   (default 60)
# OMBRIX_CORES picks the cores (default 0,1).
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
DURATION=${1:-60}
CORES=${OMBRIX_CORES:-0,1}
SIZE="1920x1080 YUY2 @ 30 fps"
START=32776
STOP=32778
[ -x "$BIN/e2e_stripe_reader" ] || fail "no $BIN/e2e_stripe_reader: build the target e2e_stripe_reader"

start_app taskset -c "$CORES"
wait_running
choose_size "$SIZE"
sleep 2  # the rebuilt preview settles
before=$(frame_rate_box)
ticks0=$(cpu_ticks "$APP_PID")
run_command $START
sleep "$DURATION"
during=$(frame_rate_box)
run_command $STOP
cpu=$(ticks_to_seconds $(($(cpu_ticks "$APP_PID") - ticks0)))
quit_app

buffer_full=$(grep -ac "buffer full event" "$WORK/stderr" || true)
dropped_lines=$(grep -ac "Frames dropped" "$WORK/stderr" || true)
file="$WORK/test0.asf"
[ -s "$file" ] || fail "no test0.asf"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
ffmpeg -nostdin -v error -i "$file" -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray - |
  "$BIN/e2e_stripe_reader" 1920 1080 | cut -d' ' -f1 >"$WORK/sequences"
frames=$(wc -l <"$WORK/sequences")
unreadable=$(grep -cv '^[0-9]*$' "$WORK/sequences" || true)
# Frames missing between successive ones, and steps that go back or repeat.
read -r missing backwards < <(awk 'NR > 1 && $1 > p + 1 { m += $1 - p - 1 } NR > 1 && $1 <= p { b++ } { p = $1 }
  END { print m + 0, b + 0 }' "$WORK/sequences")

echo "view: $DISPLAY_MODE (DISPLAY=${DISPLAY:-unset}); cores $CORES; $SIZE, recording ${DURATION} s"
echo "program CPU while recording: $cpu s over ${DURATION} s ($(awk -v c="$cpu" -v d="$DURATION" 'BEGIN { printf "%.0f", 100 * c / d }') % of one core)"
echo "frame rate box before recording: $before"
echo "frame rate box at the end:       $during"
echo "buffering filter: $buffer_full buffer-full events, $dropped_lines \"Frames dropped\" lines (one per 20)"
echo "file: $frames frames over ${duration} s (anchor: $(awk -v d="$duration" 'BEGIN { printf "%.0f", d * 30 }') at 30 fps), $missing missing, $backwards repeated or back, $unreadable unreadable"
lost=$((buffer_full + missing + backwards + unreadable))
echo "frames lost while recording: $lost (budget 0: $(verdict "$lost == 0"))"
report hd_lost "$lost"
report hd_cpu "$cpu" "$DURATION"
