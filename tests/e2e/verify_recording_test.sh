#!/usr/bin/env bash
# Records with the NULL camera through the recording commands, with a pause in the middle, and
# checks the file with ombrix-verify: exit 0 (whole), every frame's stripe read, no frame missing,
# the pause recognised as one, and the same verdict in the JSON line.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15

command $START
sleep 1.5
command $PAUSE
sleep 1.5
command $PAUSE
sleep 1.5
command $STOP

set +e
report=$("$BIN/ombrix-verify" "$WORK/test0.asf")
status=$?
set -e
expect_eq "ombrix-verify's status on test0.asf ($report)" "$status" 0
summary=$(head -n 1 <<<"$report")
grep -qF ": whole - " <<<"$summary" || fail "summary does not say whole: $summary"
grep -qF "stripe: 0 missing, 0 repeated, 0 out of order, 1 pauses" <<<"$summary" || fail "summary: $summary"
grep -qE '^  stripe +[0-9]+ frames read, 0 unreadable' <<<"$report" || fail "not every stripe read: $report"

json=$("$BIN/ombrix-verify" --json "$WORK/test0.asf")
grep -qF '"verdict":"whole","exit":0' <<<"$json" || fail "JSON verdict: $json"
