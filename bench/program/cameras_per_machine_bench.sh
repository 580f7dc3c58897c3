#!/usr/bin/env bash
# Cameras per machine: 1, 2, 4 and 8 programs at once, each recording 1280x720 from its own
# synthetic camera with its preview running. Per count: the CPU each program spent over the
# recording (mean and worst) and the frames lost (the buffering filter's buffer-full events, and
# how far each file falls short of 30 frames a second). The anchor is the one-program line: the
# CPU per program should stay flat while cores remain.
#
# Usage: cameras_per_machine_bench.sh [SECONDS] [COUNTS...]   (default 10; 1 2 4 8)
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
DURATION=${1:-10}
shift || true
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(1 2 4 8)
SIZE=1280x720
START=32776
STOP=32778

# in_instance N COMMAND... : runs a lib function against program N (its folder, its endpoints).
in_instance() {
  local folder="$WORK/cam$1"
  shift
  (WORK="$folder" XDG_RUNTIME_DIR="$folder/run" "$@")
}

# one_count N : prints "mean_cpu worst_cpu buffer_full short_frames" for N programs at once.
one_count() {
  local n=$1 i pids=() ticks0=() ticks1=()
  for ((i = 0; i < n; i++)); do
    local folder="$WORK/cam$i"
    rm -rf "$folder"
    mkdir -p -m 700 "$folder/run"
    WORK="$folder" XDG_RUNTIME_DIR="$folder/run" start_app
    pids+=("$APP_PID")
    OTHER_PIDS+=("$APP_PID")
    APP_PID=""
  done
  for ((i = 0; i < n; i++)); do
    in_instance "$i" wait_running || fail "program $i did not start"
    in_instance "$i" choose_size "$SIZE YUY2 @ 30 fps" || fail "program $i did not take $SIZE"
  done
  sleep 1
  for ((i = 0; i < n; i++)); do in_instance "$i" run_command $START; done
  for ((i = 0; i < n; i++)); do ticks0+=("$(cpu_ticks "${pids[$i]}")"); done
  sleep "$DURATION"
  for ((i = 0; i < n; i++)); do ticks1+=("$(cpu_ticks "${pids[$i]}")"); done
  for ((i = 0; i < n; i++)); do in_instance "$i" run_command $STOP; done
  for ((i = 0; i < n; i++)); do APP_PID=${pids[$i]} in_instance "$i" quit_app; done
  local full=0 short=0 frames expected
  expected=$((DURATION * 30))
  for ((i = 0; i < n; i++)); do
    wait "${pids[$i]}" 2>/dev/null || true
    full=$((full + $(grep -ac "buffer full event" "$WORK/cam$i/stderr" || true)))
    frames=$(video_frames "$WORK/cam$i/test0.asf" 2>/dev/null || echo 0)
    [ "${frames:-0}" -lt "$expected" ] && short=$((short + expected - frames))
    rm -f "$WORK/cam$i/test0.asf"
  done
  OTHER_PIDS=()
  for ((i = 0; i < n; i++)); do echo "$((ticks1[i] - ticks0[i]))"; done |
    awk -v hz="$CLK_TCK" -v full="$full" -v short="$short" '{ s += $1; if ($1 > w) w = $1 }
      END { printf "%.2f %.2f %d %d\n", s / NR / hz, w / hz, full, short }'
}

echo "view: $DISPLAY_MODE (DISPLAY=${DISPLAY:-unset}); $SIZE, recording ${DURATION} s per count; $(nproc) cores"
printf '%-9s %12s %12s %12s %14s\n' programs "CPU/program" worst "buffer full" "frames short"
for n in "${COUNTS[@]}"; do
  one_count "$n" >"$WORK/count"  # not in a subshell, so a failure still ends the programs
  read -r mean worst full short <"$WORK/count"
  printf '%-9s %10s s %10s s %12s %14s\n' "$n" "$mean" "$worst" "$full" "$short"
  report "cameras_$n" "$mean" "$worst" "$full" "$short" "$DURATION"
done
