#!/usr/bin/env bash
# Starts the program headless with the NULL camera in a folder that already holds test0.jpg and
# test2.jpg, and takes three stills with "Still Capture":
#  1. each command returns once its file is written, and the stills go to the free numbers
#     test1.jpg, test3.jpg and test4.jpg, leaving the files there untouched;
#  2. each still decodes as a JPEG of the still format's size, and its frame stripe reads, later
#     stills showing later frames;
#  3. nothing failed on the way.
set -euo pipefail
BIN=$1
STRIPES=$2
. "$(dirname "$0")/e2e_lib.sh"

echo "not a picture" >"$WORK/test0.jpg"
echo "not a picture" >"$WORK/test2.jpg"
start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
size=$(grep -aoP 'Still Width = \K[0-9]+,Height = [0-9]+' "$WORK/stderr" | head -n 1)
width=${size%%,*}
height=${size##*= }

# 1. --send returns when the window procedure has handled the command, which waits for the file.
for n in 1 3 4; do
  postmsg --send OMBRIX WM_COMMAND 32772 >/dev/null || fail "could not choose Still Capture"
  [ -s "$WORK/test$n.jpg" ] || fail "no test$n.jpg after a still: $(ls "$WORK")"
done
expect_eq "test0.jpg" "$(cat "$WORK/test0.jpg")" "not a picture"
expect_eq "test2.jpg" "$(cat "$WORK/test2.jpg")" "not a picture"
[ ! -e "$WORK/test5.jpg" ] || fail "more stills than commands"

# 2. JPEGs of the still size, showing frames in the order they were taken.
last=-1
for n in 1 3 4; do
  file="$WORK/test$n.jpg"
  expect_eq "test$n.jpg stream" "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$file")" \
    "mjpeg,$width,$height"
  stamp=$(ffmpeg -nostdin -v error -i "$file" -f rawvideo -pix_fmt gray - | "$STRIPES" "$width" "$height")
  sequence=${stamp%% *}
  [[ "$sequence" =~ ^[0-9]+$ ]] || fail "test$n.jpg stripe: '$stamp'"
  [ "$sequence" -gt "$last" ] || fail "test$n.jpg shows frame $sequence, not after $last"
  last=$sequence
done

# 3.
expect_stderr_lacks "Vantrel:"
expect_stderr_lacks "failed"
exit_app
echo "PASS"
