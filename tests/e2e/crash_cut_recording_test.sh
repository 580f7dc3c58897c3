#!/usr/bin/env bash
# A recording cut by kill -9 tells its length: the header, brought up to date while recording,
# gives ffprobe and mediainfo a duration within one second of the frames the file holds, and every
# whole packet still plays.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"
. "$(dirname "$0")/recording_lib.sh"

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
command $START
sleep 4.3
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""

frames=$(ffmpeg -nostdin -v error -i "$WORK/test0.asf" -map 0:v -f null - -progress - 2>/dev/null | awk -F= '$1 == "frame" { f = $2 } END { print f + 0 }')
[ "$frames" -gt 60 ] || fail "the cut file plays $frames frames"
held=$(awk -v f="$frames" 'BEGIN { printf "%.3f", f / 30 }')
probed=$(duration_of test0.asf)
in_range "ffprobe's duration of the cut file (it holds $held s)" "$probed" "$(awk -v h="$held" 'BEGIN { print h - 1 }')" "$(awk -v h="$held" 'BEGIN { print h + 1 }')"
info_ms=$(mediainfo --Inform="General;%Duration%" "$WORK/test0.asf")
[ -n "$info_ms" ] || fail "mediainfo shows no duration for the cut file"
in_range "mediainfo's duration of the cut file (it holds $held s)" "$(awk -v m="$info_ms" 'BEGIN { print m / 1000 }')" "$(awk -v h="$held" 'BEGIN { print h - 1 }')" "$(awk -v h="$held" 'BEGIN { print h + 1 }')"
decodes_cleanly test0.asf
echo "PASS"
