# Helpers for the end-to-end scripts: start the program in a scratch folder, wait for it with a
# deadline, and check texts. Sourced; expects $BIN (the folder holding ombrix and postmsg). The
# scratch folder, the waits, fail and the clean-up are tests/support/program_lib.sh's.

. "$(dirname "${BASH_SOURCE[0]}")/../support/program_lib.sh"

# start_app ENV=VALUE... : runs ombrix in $WORK with its stderr in $WORK/stderr.
start_app() { launch_app env "$@" "$BIN/ombrix"; }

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
