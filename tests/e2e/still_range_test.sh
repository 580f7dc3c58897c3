#!/usr/bin/env bash
# Starts the program headless with the NULL camera, takes a still with "Still Capture" and records
# about a second, then reads the camera's grey ramp in the still and in one recorded frame, both
# decoded by ffmpeg to grey at the video's size:
#  1. the still is full range: the ramp's video black and white read 0 and 255 (within a few
#     levels), not the 16 and 235 a decoder shows for video-range levels stored unchanged;
#  2. at every step across the ramp the still and the recording agree within a few levels;
#  3. the still's frame stripe still reads, and nothing failed on the way.
# The ramp (media/filters/camera/driver/scene.cpp) spans the frame's width with luma 16 + 219 x /
# (W - 1), in the rows from H/2 + H/40, H/8 tall, at the camera's default view.
set -euo pipefail
BIN=$1
STRIPES=$2
. "$(dirname "$0")/e2e_lib.sh"

STILL=32772
START=32776
STOP=32778
STEPS=8          # the ramp is sampled at STEPS + 1 evenly spaced columns, both ends included
TOLERANCE=4      # levels: JPEG, the video encoder and 4:2:0 each move a level or two
command() {  # COMMAND : handled when postmsg returns
  timeout 20 "$BIN/postmsg" --send OMBRIX WM_COMMAND "$1" >/dev/null || fail "command $1 not handled within 20 s"
}
size_of() {  # Still|Video : "WIDTH HEIGHT" from the debug output
  grep -aoP "$1 Width = \K[0-9]+,Height = [0-9]+" "$WORK/stderr" | head -n 1 | sed 's/,Height = / /'
}
# ramp_levels FILE FRAME : the ramp's level at each step, on one line, in frame FRAME of FILE
# scaled to the video's size. Each level is the mean of 5 columns by 4 rows at the ramp's middle.
ramp_levels() {
  local top=$((height / 2 + height / 40))
  local middle=$((top + height / 16))
  ffmpeg -nostdin -v error -i "$WORK/$1" -map 0:v:0 \
    -vf "select=gte(n\,$2),scale=$width:$height:flags=area,crop=$width:4:0:$((middle - 2))" \
    -frames:v 1 -f rawvideo -pix_fmt gray - |
    od -An -v -tu1 -w"$width" |
    awk -v w="$width" -v steps="$STEPS" '
      { for (s = 0; s <= steps; s++) {
          x = int(s * (w - 1) / steps + 0.5)
          for (i = (x < 2 ? 0 : x - 2); i <= (x > w - 3 ? w - 1 : x + 2); i++) { sum[s] += $(i + 1); n[s]++ }
        } }
      END { if (NR != 4) exit 1; for (s = 0; s <= steps; s++) printf "%d ", sum[s] / n[s] + 0.5; print "" }'
}

start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
read -r still_width still_height <<<"$(size_of Still)"
read -r width height <<<"$(size_of Video)"

command $STILL
command $START
sleep 1
command $STOP
stills=$(cd "$WORK" && ls -- *.jpg 2>/dev/null || true)
recordings=$(cd "$WORK" && ls -- *.asf 2>/dev/null || true)
expect_eq "stills written" "$(wc -w <<<"$stills")" 1
expect_eq "recordings written" "$(wc -w <<<"$recordings")" 1

still=$(ramp_levels "$stills" 0) || fail "could not read the ramp of $stills"
video=$(ramp_levels "$recordings" 5) || fail "could not read the ramp of frame 5 of $recordings"
echo "ramp in the still:     $still"
echo "ramp in the recording: $video"

# 1. The ends of the ramp are black and white.
read -r -a still_steps <<<"$still"
[ "${still_steps[0]}" -le "$TOLERANCE" ] || fail "the still's black reads ${still_steps[0]}, not 0: $still"
[ "${still_steps[$STEPS]}" -ge $((255 - TOLERANCE)) ] || fail "the still's white reads ${still_steps[$STEPS]}, not 255: $still"

# 2. Step by step, as the recording shows it.
read -r -a video_steps <<<"$video"
for s in $(seq 0 "$STEPS"); do
  difference=$((still_steps[s] - video_steps[s]))
  [ "${difference#-}" -le "$TOLERANCE" ] ||
    fail "step $s of the ramp reads ${still_steps[s]} in the still, ${video_steps[s]} in the recording"
done

# 3.
stamp=$(ffmpeg -nostdin -v error -i "$WORK/$stills" -f rawvideo -pix_fmt gray - | "$STRIPES" "$still_width" "$still_height")
[[ "${stamp%% *}" =~ ^[0-9]+$ ]] || fail "$stills stripe: '$stamp'"
expect_stderr_lacks "Vantrel:"
expect_stderr_lacks "failed"
exit_app
echo "PASS"
