# shellcheck shell=bash
# Running the built program from a script, for the end-to-end tests (tests/e2e/e2e_lib.sh) and
# the whole-program benchmarks (bench/program/program_bench_lib.sh): a scratch folder with a
# private endpoint folder, the program started in it with its debug output kept, waits with a
# deadline, a failure that shows that output, and a program left running stopped on exit.
# Sourced; expects $BIN, the folder holding ombrix and postmsg.
#
# PROGRAM_STDERR_LINES, when set, is how many of the last lines of the program's debug output a
# failure shows (a long run's output is long); unset, it shows all of it.

WORK=$(mktemp -d)
# A private endpoint folder, so postmsg sees only the program this script started, not others
# running at the same time.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
APP_PID=""
OTHER_PIDS=()  # programs started beside the first (tests/e2e/e2e_lib.sh's start_other_app)

# wait_gone PID SECONDS : true once the process has ended, false when it still runs at the deadline.
wait_gone() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# A program left running by a failed script: SIGTERM closes it as its user would; one that does
# not end within 3 s is killed.
stop_leftover() {  # PID
  kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null || true
  wait_gone "$1" 3 || true
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  if [ -n "$APP_PID" ]; then stop_leftover "$APP_PID"; fi
  local pid
  for pid in "${OTHER_PIDS[@]}"; do stop_leftover "$pid"; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$WORK/stderr" ]; then
    if [ -n "${PROGRAM_STDERR_LINES:-}" ]; then
      echo "--- program stderr (last lines) ---" >&2
      tail -n "$PROGRAM_STDERR_LINES" "$WORK/stderr" >&2
    else
      echo "--- program stderr ---" >&2
      cat "$WORK/stderr" >&2
    fi
  fi
  exit 1
}

# launch_app COMMAND... : runs the command in $WORK in the background with its stderr in
# $WORK/stderr. The command is exec'd, so APP_PID is the command's own process.
launch_app() {
  (cd "$WORK" && exec "$@" 2>"$WORK/stderr") &
  APP_PID=$!
}

# wait_app SECONDS : waits for the program to end; sets APP_RC. Fails on the deadline.
wait_app() {
  wait_gone "$APP_PID" "$1" || fail "program still running after $1 s"
  set +e
  wait "$APP_PID"
  APP_RC=$?
  set -e
  APP_PID=""
}

postmsg() { "$BIN/postmsg" "$@"; }

# wait_stderr_has TEXT SECONDS : waits until the debug output holds TEXT. Fails on the deadline.
wait_stderr_has() {
  local deadline=$((SECONDS + $2))
  until grep -aqF -- "$1" "$WORK/stderr" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "debug output lacks '$1' after $2 s"
    sleep 0.05
  done
}
