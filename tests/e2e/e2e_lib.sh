# Helpers for the end-to-end scripts: start the program in a scratch folder, wait for it with a
# deadline, and check texts. Sourced; expects $BIN (the folder holding ombrix and postmsg). The
# scratch folder, the waits, fail and the clean-up are tests/support/program_lib.sh's.

. "$(dirname "${BASH_SOURCE[0]}")/../support/program_lib.sh"

# start_app ENV=VALUE... : runs ombrix in $WORK with its stderr in $WORK/stderr; the synthetic
# tone unless the script says otherwise, so a machine's microphone never enters a test.
start_app() { launch_app env OMBRIX_AUDIO=tone "$@" "$BIN/ombrix"; }

# start_other_app FOLDER ENV=VALUE... : runs one more ombrix beside the first, in $WORK/FOLDER (made
# here) with its stderr in $WORK/FOLDER/stderr, sharing the endpoint folder; sets OTHER_PID. It is
# stopped on exit like the first; wait_other PID SECONDS waits for its end and sets APP_RC.
start_other_app() {
  mkdir -p "$WORK/$1"
  local folder="$WORK/$1"
  shift
  (cd "$folder" && exec env OMBRIX_AUDIO=tone "$@" "$BIN/ombrix" 2>"$folder/stderr") &
  OTHER_PID=$!
  OTHER_PIDS+=("$OTHER_PID")
}
wait_other() {
  wait_gone "$1" "$2" || fail "program $1 still running after $2 s"
  set +e
  wait "$1"
  APP_RC=$?
  set -e
}

expect_eq() {  # WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

expect_stderr_has() {
  grep -qF -- "$1" "$WORK/stderr" || fail "debug output lacks '$1'"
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

# exit_app : chooses File > E&xit and checks that the program ends with status 0.
exit_app() {
  postmsg OMBRIX WM_COMMAND 40001 || fail "could not choose E&xit"
  wait_app 15
  expect_eq "exit code after E&xit" "$APP_RC" 0
}
# wait_count TEXT N SECONDS : waits until the debug output holds TEXT at least N times.
wait_count() {
  local deadline=$((SECONDS + $3))
  until [ "$(grep -acF -- "$1" "$WORK/stderr" || true)" -ge "$2" ]; do
    [ $SECONDS -lt $deadline ] || fail "debug output holds '$1' fewer than $2 times after $3 s"
    sleep 0.1
  done
}
# open_dialog COMMAND CAPTION : posted, as the command returns only when the dialog closes.
open_dialog() {
  postmsg OMBRIX WM_COMMAND "$1" || fail "could not choose command $1"
  postmsg --wait 10 "$2" 0 >/dev/null || fail "no '$2' dialog"
}
# wait_closed CAPTION : waits until no window has that caption.
wait_closed() {
  local deadline=$((SECONDS + 20))
  while postmsg "$1" 0 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "'$1' still open"
    sleep 0.1
  done
}

# start_window_manager : runs openbox on the test's display until the script ends, once it is
# ready to frame windows; without openbox the test is skipped.
start_window_manager() {
  command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; exit 0; }
  WM_PID=""
  trap 'stop_window_manager; cleanup' EXIT
  openbox --startup "touch $WORK/wm-ready" >/dev/null 2>&1 &
  WM_PID=$!
  local deadline=$((SECONDS + 10))
  until [ -e "$WORK/wm-ready" ]; do
    [ $SECONDS -lt $deadline ] || fail "openbox did not start"
    sleep 0.05
  done
}
stop_window_manager() {
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; fi
}
