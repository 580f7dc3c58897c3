#!/usr/bin/env bash
# Start-up to a running preview: from exec to the debug line "Video save test0.asf", which the
# program writes as it sets the preview graph running. Camera discovery alone waits 500 ms of
# silence, so the budget is 500 ms plus 50. Each run also shows when the first debug line came
# (discovery is over by then) and how long the rest took. Median and worst over the runs.
#
# Usage: startup_bench.sh [RUNS]   (default 7)
set -euo pipefail
. "$(dirname "$0")/program_bench_lib.sh"
RUNS=${1:-7}
BUDGET_MS=550
MARK="Video save test0.asf"

# One run: prints "running_ms first_line_ms". Each debug line is stamped as it arrives. Runs in
# a subshell, where the script's exit trap does not: a failed run ends its program itself.
startup_once() {
  rm -f "$WORK/stamped"
  local t0
  t0=$(now)
  (cd "$WORK" && exec env OMBRIX_DISPLAY="$DISPLAY_MODE" OMBRIX_CAMERAS=null "$BIN/ombrix" \
    2> >(while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$WORK/stamped")) &
  APP_PID=$!
  local deadline=$((SECONDS + 15))
  until grep -aqF -- "$MARK" "$WORK/stamped" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { kill "$APP_PID"; fail "no '$MARK' within 15 s"; }
    sleep 0.02
  done
  postmsg --wait 15 OMBRIX 0 >/dev/null || { kill "$APP_PID"; fail "no OMBRIX window"; }
  quit_app
  awk -v t0="$t0" -v mark="$MARK" 'NR == 1 { first = $1 } index($0, mark) && !running { running = $1 }
    END { printf "%.1f %.1f\n", (running - t0) * 1000, (first - t0) * 1000 }' "$WORK/stamped"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "view: $DISPLAY_MODE (DISPLAY=${DISPLAY:-unset}); $RUNS runs"
: >"$WORK/runs"
for ((run = 1; run <= RUNS; run++)); do
  running=""
  read -r running first < <(startup_once) || true
  [ -n "${running:-}" ] || fail "run $run did not reach a running preview"
  printf "run %d: running preview at %7.1f ms (first debug line %7.1f ms, then %5.1f ms)\n" "$run" "$running" "$first" \
    "$(awk -v a="$running" -v b="$first" 'BEGIN { print a - b }')"
  echo "$running $first" >>"$WORK/runs"
done
med=$(cut -d' ' -f1 "$WORK/runs" | median)
worst=$(cut -d' ' -f1 "$WORK/runs" | sort -n | tail -n 1)
echo "anchor: discovery's silence 500 ms"
echo "start-up to running preview: median $med ms, worst $worst ms (budget <= $BUDGET_MS: median $(verdict "$med <= $BUDGET_MS"), worst $(verdict "$worst <= $BUDGET_MS"))"
report startup "$med" "$worst"
