#!/usr/bin/env bash
# Memory over a long recording at the camera's default size with the preview running: the
# program's resident set is sampled every second and fitted with a straight line after the first
# 30 s. The budget is a flat line apart from the event record, a few bytes per event; the
# anchor, measured in the same run, is the number of events: the buffering filter posts one
# "sample processed" event per recorded frame, which outnumbers all others, so the file's frame
# count stands for it and the slope is also shown per event.
#
# Usage: recording_memory_bench.sh [MINUTES]   (default 10; fractions allowed)
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
MINUTES=${1:-10}
SETTLE=30
BYTES_PER_EVENT_BUDGET=24
START=32776
STOP=32778
samples=$(awk -v m="$MINUTES" 'BEGIN { printf "%d", m * 60 }')
[ "$samples" -gt $((SETTLE + 10)) ] || fail "record at least $(((SETTLE + 10) / 60 + 1)) minute(s)"

start_app
wait_running
run_command $START
t0=$(now)
: >"$WORK/rss"
for ((i = 0; i < samples; i++)); do
  echo "$(elapsed "$t0" "$(now)") $(rss_kb "$APP_PID")" >>"$WORK/rss"
  sleep 1
done
run_command $STOP
quit_app
events=$(video_frames "$WORK/test0.asf")

# Least squares over the samples after the settling time: KB per minute.
read -r slope first last count < <(awk -v settle=$SETTLE '$1 >= settle {
    n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2; if (n == 1) first = $2; last = $2 }
  END { printf "%.1f %d %d %d\n", 60 * (n * sxy - sx * sy) / (n * sxx - sx * sx), first, last, n }' "$WORK/rss")
peak=$(sort -n -k2 "$WORK/rss" | tail -n 1 | cut -d' ' -f2)
recorded_seconds=$(tail -n 1 "$WORK/rss" | cut -d' ' -f1)
events_per_minute=$(awk -v e="$events" -v s="$recorded_seconds" 'BEGIN { printf "%.0f", e * 60 / s }')
bytes_per_event=$(awk -v s="$slope" -v e="$events_per_minute" 'BEGIN { printf "%.1f", s * 1024 / (e > 0 ? e : 1) }')

echo "view: $DISPLAY_MODE (DISPLAY=${DISPLAY:-unset}); recording $MINUTES min, $samples samples"
echo "RSS at start of recording $(head -n 1 "$WORK/rss" | cut -d' ' -f2) KB, after ${SETTLE} s $first KB, at the end $last KB, peak $peak KB"
echo "anchor: $events frames recorded, one sample-processed event each ($events_per_minute per minute)"
echo "slope after ${SETTLE} s over $count samples: $slope KB/min = $bytes_per_event bytes per event (budget <= $BYTES_PER_EVENT_BUDGET: $(verdict "$bytes_per_event <= $BYTES_PER_EVENT_BUDGET"))"
report memory "$bytes_per_event" "$events"
