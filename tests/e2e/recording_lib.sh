# Helpers for the end-to-end scripts that record: the recording commands, the files' decoding and
# the frames' stripes. Sourced after e2e_lib.sh; expects $BIN, and $STRIPES (the stripe reader)
# for `sequences`.

START=32776
PAUSE=32777
STOP=32778
CAPTURE_PARAMETERS=32775

command() {  # COMMAND : handled when postmsg returns; never more than 20 s, far below a stop's 60 s
  timeout 20 "$BIN/postmsg" --send OMBRIX WM_COMMAND "$1" >/dev/null || fail "command $1 not handled within 20 s"
}
# read_frame_size : sets width and height from the start-up's "Video Width = " line.
read_frame_size() {
  local size
  size=$(grep -aoP 'Video Width = \K[0-9]+,Height = [0-9]+' "$WORK/stderr" | head -n 1)
  width=${size%%,*}
  height=${size##*= }
}
# The sequence number of each frame of a file's video, one a line.
sequences() {
  ffmpeg -nostdin -v error -i "$WORK/$1" -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray - |
    "$STRIPES" "$width" "$height" | cut -d' ' -f1
}
# The steps between successive frames that are not +1, separated by spaces.
jumps() { awk 'NR > 1 && $1 != p + 1 { printf "%d ", $1 - p } { p = $1 }'; }
in_range() {  # WHAT VALUE LOW HIGH
  awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN { exit !(v >= lo && v <= hi) }' || fail "$1 is $2, expected $3 to $4"
}
# Fails when ffmpeg has anything to say while decoding the file: an error, or a warning such as
# timestamps that do not rise. (PCM in ASF has no channel layout, so none is guessed.)
decodes_cleanly() {
  local complaints
  complaints=$(ffmpeg -nostdin -v warning -guess_layout_max 0 -i "$WORK/$1" -f null - 2>&1)
  [ -z "$complaints" ] || fail "$1 does not decode cleanly: $complaints"
}
stream_types() { ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$WORK/$1" | sort | paste -sd,; }
duration_of() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$WORK/$1"; }

# graphs_built : how many graphs the program has built and run so far.
graphs_built() { grep -acF "Still Width = " "$WORK/stderr" || true; }
# capture_parameters [ID=TEXT | +ID]... : opens Capture Parameters, sets each pattern box (1011
# still, 1012 video) to its text and clicks each +ID check box, clicks OK and waits for the
# rebuilt graph.
capture_parameters() {
  local before arg
  before=$(graphs_built)
  postmsg OMBRIX WM_COMMAND $CAPTURE_PARAMETERS || fail "could not post command $CAPTURE_PARAMETERS"
  postmsg --wait 10 CaptureParameters 0 >/dev/null || fail "no Capture Parameters dialog"
  for arg in "$@"; do
    case "$arg" in
      +*) postmsg --send "CaptureParameters/${arg#+}" BM_CLICK >/dev/null || fail "could not click ${arg#+}" ;;
      *=*) postmsg --send "CaptureParameters/${arg%%=*}" WM_SETTEXT 0 "${arg#*=}" >/dev/null ||
        fail "could not set box ${arg%%=*}" ;;
    esac
  done
  postmsg CaptureParameters/1013 BM_CLICK
  local deadline=$((SECONDS + 15))
  until [ "$(graphs_built)" -gt "$before" ]; do
    [ $SECONDS -lt $deadline ] || fail "no rebuilt graph after Capture Parameters"
    sleep 0.1
  done
}
