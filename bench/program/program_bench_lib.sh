# shellcheck shell=bash
# Helpers for the whole-program benchmarks: start the built program in a scratch folder, drive it
# with postmsg, and read its CPU time and memory from /proc. Sourced. The scratch folder, the
# waits, fail and the clean-up are tests/support/program_lib.sh's.
#
# OMBRIX_BIN is the folder holding ombrix, postmsg, camera_frames_dump and e2e_stripe_reader
# (default: build/bin of this checkout). OMBRIX_DISPLAY is passed on (default auto: X11 when
# DISPLAY is set, as under xvfb-run, else headless).

BIN=${OMBRIX_BIN:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/bin}
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/program_lib.sh"
PROGRAM_STDERR_LINES=30  # a run's debug output is long; its end says what went wrong
DISPLAY_MODE=${OMBRIX_DISPLAY:-auto}
CLK_TCK=$(getconf CLK_TCK)

for tool in ombrix postmsg; do [ -x "$BIN/$tool" ] || fail "no $BIN/$tool: build it or set OMBRIX_BIN"; done

# start_app [COMMAND PREFIX...] : runs ombrix in $WORK with the NULL camera (or the cameras
# BENCH_CAMERAS names, an OMBRIX_CAMERAS value), its debug output in $WORK/stderr; the prefix
# (e.g. taskset -c 0,1) is exec'd, so APP_PID is the program itself.
start_app() {
  launch_app "$@" env OMBRIX_DISPLAY="$DISPLAY_MODE" OMBRIX_AUDIO=tone OMBRIX_CAMERAS="${BENCH_CAMERAS:-null}" "$BIN/ombrix"
}

# wait_running : the main window is up and the preview graph has started.
wait_running() {
  postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
  wait_stderr_has "Still Width = " 15
}

# run_command ID : a WM_COMMAND, handled when this returns.
run_command() {
  timeout 70 "$BIN/postmsg" --send OMBRIX WM_COMMAND "$1" >/dev/null || fail "command $1 not handled"
}

# quit_app : E&xit, then waits for the program to end (killing it after 20 s).
quit_app() {
  postmsg OMBRIX WM_COMMAND 40001 >/dev/null 2>&1 || true
  wait_gone "$APP_PID" 20 || true
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

# frame_rate_box : the "Actual Frame Rate" box's text; the box is closed again.
frame_rate_box() {
  postmsg OMBRIX WM_COMMAND 32779 || fail "could not choose Actual Frame Rate"
  postmsg --wait 10 "#32770" 0 >/dev/null || fail "no frame rate box"
  postmsg --send "#32770/65535" WM_GETTEXT
  postmsg "#32770/1" BM_CLICK || fail "could not close the frame rate box"
}

# cpu_ticks PID : user + system time in clock ticks, all threads. The name field may hold
# spaces, so fields are counted from the ")" that ends it: utime and stime are the 12th and 13th.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

ticks_to_seconds() { awk -v t="$1" -v hz="$CLK_TCK" 'BEGIN { printf "%.2f", t / hz }'; }

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# now : wall seconds with microseconds, no process started.
now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# video_frames FILE : the number of video packets in the file.
video_frames() {
  ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"
}

# verdict CONDITION : "met" or "MISSED" for an awk condition.
verdict() { awk "BEGIN { exit !($1) }" && echo met || echo MISSED; }

# report KEY VALUE... : one measurement for bench/run's table, appended to $BENCH_REPORT when set.
report() { if [ -n "${BENCH_REPORT:-}" ]; then echo "$*" >>"$BENCH_REPORT"; fi; }

# choose_size TEXT : picks the Capture Pin dialog's capability with that text ("1280x720 YUY2 @ 30
# fps"), presses OK and waits for the dialog to close and the rebuilt preview to find its size.
choose_size() {
  local dialog="Capture Pin"
  postmsg OMBRIX WM_COMMAND 32771 || fail "could not choose Video Capture Pin"
  postmsg --wait 10 "$dialog" 0 >/dev/null || fail "no $dialog dialog"
  local count i
  count=$(postmsg --send "$dialog/1201" CB_GETCOUNT)
  for ((i = 0; i < count; i++)); do
    [ "$(postmsg --send "$dialog/1201" CB_GETLBTEXT "$i")" = "$1" ] && break
  done
  [ "$i" -lt "$count" ] || fail "the capability list lacks '$1'"
  postmsg --send "$dialog/1201" CB_SETCURSEL "$i" >/dev/null
  postmsg "$dialog/1197" BM_CLICK || fail "could not press OK"
  local deadline=$((SECONDS + 20))
  while postmsg "$dialog" 0 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "$dialog still open after 20 s"
    sleep 0.1
  done
  local size=${1%% *}
  wait_stderr_has "Found Still Profile ${size%x*},${size#*x}" 20
}

# ffmpeg_cpu SIZE BITRATE KEYINT IN OUT [-re] : CPU seconds ffmpeg spends encoding the raw YUY2
# frames IN at 30 fps into ASF on one thread, at our bit rate and key-frame interval; -re reads
# them at 30 fps, as a recorder gets them.
ffmpeg_cpu() {
  local size=$1 bitrate=$2 keyint=$3 in=$4 out=$5 pace=${6:-} times user sys
  times=$( { TIMEFORMAT='%3U %3S'; time ffmpeg -nostdin -v error -y $pace -threads 1 -filter_threads 1 \
    -f rawvideo -pix_fmt yuyv422 -s "$size" -r 30 -i "$in" \
    -c:v wmv2 -threads 1 -b:v "$bitrate" -g "$keyint" -f asf "$out" >/dev/null 2>&1; } 2>&1)
  read -r user sys <<<"$times"
  awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }'
}
