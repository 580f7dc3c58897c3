#!/usr/bin/env bash
# Three programs at once, each in its own folder, sharing one endpoint folder, driven by postmsg:
#  1. --list shows each main window with its program's process ID; the programs number their
#     windows alike, so a handle alone is refused, naming the three;
#  2. --pid reaches the program it names and no other;
#  3. clients that stall on an endpoint hold up no --list; a program that stops answering is named
#     on stderr, the others are listed, and --list exits 1;
#  4. WM_CLOSE with --pid ends that program alone, by class or by handle.
set -euo pipefail
BIN=$1
RAWCLIENT=$2
. "$(dirname "$0")/e2e_lib.sh"

pids=()
for i in 0 1 2; do
  start_other_app "program$i" OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
  pids+=("$OTHER_PID")
done
for pid in "${pids[@]}"; do
  postmsg --pid "$pid" --wait 15 OMBRIX 0 || fail "no OMBRIX window in process $pid"
done

# 1. One line per program, the same handle in each.
listing=$(postmsg --list)
for pid in "${pids[@]}"; do
  echo "$listing" | grep -qP "^0x[0-9a-f]+\t$pid\tOMBRIX\tOmbrix\$" || fail "no main window of $pid listed: $listing"
done
hwnd=$(echo "$listing" | awk -F'\t' -v pid="${pids[0]}" '$2 == pid && $3 == "OMBRIX" { print $1 }')
expect_eq "main windows listed by that handle" "$(echo "$listing" | awk -F'\t' -v h="$hwnd" '$1 == h' | wc -l)" 3
set +e
refused=$(postmsg "@$hwnd" WM_CLOSE 2>&1)
rc=$?
set -e
expect_eq "exit code for a handle of three programs" "$rc" 2
for pid in "${pids[@]}"; do
  [[ $refused == *"$pid"* ]] || fail "the refusal does not name process $pid: $refused"
done

# 2. Each program by --pid, and only that one.
for i in 0 1 2; do
  postmsg --pid "${pids[$i]}" --send OMBRIX WM_SETTEXT 0 "Ombrix $i" >/dev/null || fail "no title set in ${pids[$i]}"
done
for i in 0 1 2; do
  expect_eq "title of ${pids[$i]}" "$(postmsg --pid "${pids[$i]}" --send OMBRIX WM_GETTEXT)" "Ombrix $i"
  expect_eq "lines of --pid ${pids[$i]} --list" "$(postmsg --pid "${pids[$i]}" --list | grep -c "	OMBRIX	")" 1
done

# 3. Five clients stall on the last program's endpoint, each holding its connection for 30 s.
socket="$XDG_RUNTIME_DIR/ombrix-$(id -u)/${pids[2]}.sock"
stallers=()
for n in 1 2 3 4 5; do
  "$RAWCLIENT" --stall "$socket" 30 >"$WORK/staller$n" &
  stallers+=("$!")
done
for n in 1 2 3 4 5; do
  deadline=$((SECONDS + 10))
  until grep -q stalled "$WORK/staller$n"; do
    [ $SECONDS -lt $deadline ] || fail "staller $n did not connect: $(cat "$WORK/staller$n")"
    sleep 0.05
  done
done
set +e
listing=$(postmsg --list 2>"$WORK/list.err")
rc=$?
set -e
expect_eq "exit code of --list beside stalled clients" "$rc" 0
expect_eq "--list's complaints beside stalled clients" "$(cat "$WORK/list.err")" ""
echo "$listing" | grep -qP "^0x[0-9a-f]+\t${pids[2]}\tOMBRIX\tOmbrix 2\$" || fail "stalled clients hid ${pids[2]}: $listing"
expect_eq "a send beside stalled clients" "$(postmsg --pid "${pids[2]}" --send OMBRIX WM_GETTEXT)" "Ombrix 2"
kill "${stallers[@]}" 2>/dev/null || true
wait "${stallers[@]}" 2>/dev/null || true

# The middle program stops (as a hung one would): named, the others still listed.
kill -STOP "${pids[1]}"
set +e
listing=$(postmsg --list 2>"$WORK/list.err")
rc=$?
set -e
kill -CONT "${pids[1]}"
expect_eq "exit code of --list with a program not answering" "$rc" 1
grep -qF "postmsg: process ${pids[1]} (" "$WORK/list.err" || fail "the stopped program is not named: $(cat "$WORK/list.err")"
grep -qF "did not answer: no reply in time" "$WORK/list.err" || fail "no reason given: $(cat "$WORK/list.err")"
expect_eq "programs listed beside the stopped one" "$(echo "$listing" | grep -c "	OMBRIX	")" 2
if echo "$listing" | grep -qP "\t${pids[1]}\t"; then fail "the stopped program is listed: $listing"; fi

# 4. WM_CLOSE by --pid: the middle program ends, the others run on.
postmsg --pid "${pids[1]}" OMBRIX WM_CLOSE || fail "could not close ${pids[1]}"
wait_other "${pids[1]}" 15
expect_eq "exit code of ${pids[1]} after WM_CLOSE" "$APP_RC" 0
for pid in "${pids[0]}" "${pids[2]}"; do
  kill -0 "$pid" 2>/dev/null || fail "process $pid ended with another's WM_CLOSE"
done
expect_eq "programs left" "$(postmsg --list | grep -c "	OMBRIX	")" 2
# By handle: two programs still have it, so only --pid says which.
postmsg --pid "${pids[0]}" "@$hwnd" WM_CLOSE || fail "could not close ${pids[0]} by its handle"
wait_other "${pids[0]}" 15
expect_eq "exit code of ${pids[0]} after WM_CLOSE" "$APP_RC" 0
kill -0 "${pids[2]}" 2>/dev/null || fail "process ${pids[2]} ended with another's WM_CLOSE"
expect_eq "title of the last program" "$(postmsg --send "@$hwnd" WM_GETTEXT)" "Ombrix 2"
postmsg --pid "${pids[2]}" OMBRIX WM_CLOSE || fail "could not close ${pids[2]}"
wait_other "${pids[2]}" 15
expect_eq "exit code of ${pids[2]} after WM_CLOSE" "$APP_RC" 0
echo "PASS"
