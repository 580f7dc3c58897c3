# Helpers for the end-to-end scripts: start the program in a scratch folder, wait for it with a
# deadline, and check texts. Sourced; expects $BIN (the folder holding ombrix and postmsg).

WORK=$(mktemp -d)
# A private endpoint folder, so postmsg sees only the program this script started, not others
# running at the same time.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
APP_PID=""
# A program left running by a failed script: SIGTERM closes it as its user would; one that does
# not end within 3 s is killed.
stop_leftover() {  # PID
  kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null || true
  local deadline=$((SECONDS + 3))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  if [ -n "$APP_PID" ]; then stop_leftover "$APP_PID"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$WORK/stderr" ]; then echo "--- program stderr ---" >&2; cat "$WORK/stderr" >&2; fi
  exit 1
}

# start_app ENV=VALUE... : runs ombrix in $WORK with its stderr in $WORK/stderr.
start_app() {
  (cd "$WORK" && exec env "$@" "$BIN/ombrix" 2>"$WORK/stderr") &
  APP_PID=$!
}

# wait_app SECONDS : waits for the program to end; sets APP_RC. Fails on the deadline.
wait_app() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "program still running after $1 s"
    sleep 0.1
  done
  set +e
  wait "$APP_PID"
  APP_RC=$?
  set -e
  APP_PID=""
}

postmsg() { "$BIN/postmsg" "$@"; }

expect_eq() {  # WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

expect_stderr_has() {
  grep -qF -- "$1" "$WORK/stderr" || fail "debug output lacks '$1'"
}

# wait_stderr_has TEXT SECONDS : waits until the debug output holds TEXT. Fails on the deadline.
wait_stderr_has() {
  local deadline=$((SECONDS + $2))
  until grep -qF -- "$1" "$WORK/stderr" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "debug output lacks '$1' after $2 s"
    sleep 0.1
  done
}

expect_stderr_lacks() {
  if grep -qF -- "$1" "$WORK/stderr"; then fail "debug output has '$1'"; fi
}

# mark_output : remembers how much debug output there is, for the *_since_mark checks.
mark_output() { OUTPUT_MARK=$(stat -c %s "$WORK/stderr"); }
output_since_mark() { tail -c +$((OUTPUT_MARK + 1)) "$WORK/stderr"; }
expect_since_mark_has() {
  output_since_mark | grep -qF -- "$1" || fail "debug output since the mark lacks '$1'"
}
expect_since_mark_lacks() {
  if output_since_mark | grep -qF -- "$1"; then fail "debug output since the mark has '$1'"; fi
}
