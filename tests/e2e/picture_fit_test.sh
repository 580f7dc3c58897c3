#!/usr/bin/env bash
# The live picture fits the main window under a window manager (openbox, started here; run under
# xvfb-run): the window offers resizing and maximising with a minimum size, and at 1920x1080 and
# 320x240 capture sizes, in a resized and in a maximised window, the whole frame shows, scaled to
# the area between the command bar and the status bar with its shape kept, centred, black around
# it. "Whole" is read from the frame's own stripe along its bottom edge, which decodes only when
# the picture's left, right and bottom edges sit where the fit puts them.
# Args: the programs' folder, the stripe reader, the folder for the screenshots (default: here).
# Skips (exit 0) without openbox.
set -euo pipefail
BIN=$1
STRIPES=$2
SHOTS=${3:-$PWD}
. "$(dirname "$0")/e2e_lib.sh"
start_window_manager

# geometry ID : "x y width height" of the client area on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

start_app OMBRIX_DISPLAY=x11 OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
main=""
deadline=$((SECONDS + 10))
until [ -n "$main" ] && xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do
  [ $SECONDS -lt $deadline ] || fail "no framed X window named Ombrix"
  sleep 0.1
  main=$(xdotool search --name '^Ombrix$' 2>/dev/null | head -n 1 || true)
done

hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q "minimum size: 320 by 240" <<<"$hints" || fail "no minimum size of 320x240: $hints"
if grep -q "maximum size" <<<"$hints"; then fail "the main window has a maximum size: $hints"; fi
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_RESIZE <<<"$actions" && grep -q _NET_WM_ACTION_MAXIMIZE_HORZ <<<"$actions" ||
  fail "the window manager offers no resize and maximise: $actions"

# choose_capture ENTRY : picks a Capture Pin entry and waits for the rebuilt graph's preview.
choose_capture() {
  open_dialog 32771 "Capture Pin"
  postmsg --send "Capture Pin/1201" CB_SETCURSEL "$1" >/dev/null
  mark_output
  postmsg "Capture Pin/1197" BM_CLICK || fail "could not press OK"
  wait_closed "Capture Pin"
}

# area_bottom SHOT X Y H : the client row below the video area: the lowest black row of the
# column just inside the left edge (a letterbox bar there) above the status bar.
area_bottom() {
  /usr/bin/convert "$1" -crop "1x$4+$(($2 + 2))+$3" +repage -depth 8 gray:- | od -An -tu1 -v |
    tr -s ' ' '\n' | awk 'NF { if ($1 < 16) last = n; n++ } END { print last + 1 }'
}

# fitted AREA_W AREA_H SRC_W SRC_H : "left top width height" of the picture in the area.
fitted() {
  awk -v aw="$1" -v ah="$2" -v sw="$3" -v sh="$4" 'BEGIN {
    w = aw; h = ah
    if (aw * sh > ah * sw) w = int((ah * sw + int(sh / 2)) / sh); else h = int((aw * sh + int(sw / 2)) / sw)
    print int((aw - w) / 2), int((ah - h) / 2), w, h }'
}

# mean SHOT GEOMETRY : the mean brightness (0..1) of a part of the screenshot.
mean() { /usr/bin/convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:; }

# check_whole NAME SRC_W SRC_H : the frame shows whole, fitted, with black bars; leaves NAME.png.
check_whole() {
  local name=$1 sw=$2 sh=$3 shot="$SHOTS/fit-$1.png"
  local deadline=$((SECONDS + 15)) x y w h bottom left top pw ph stamp=""
  while :; do
    read -r x y w h < <(geometry "$main")
    import -window root "$shot"
    bottom=$(area_bottom "$shot" "$x" "$y" "$h")
    read -r left top pw ph < <(fitted "$w" $((bottom - 26)) "$sw" "$sh")
    stamp=$(/usr/bin/convert "$shot" -crop "${pw}x$ph+$((x + left))+$((y + 26 + top))" +repage -depth 8 gray:- |
            "$STRIPES" "$pw" "$ph")
    [[ "$stamp" =~ ^[0-9]+\ [0-9]+$ ]] && break
    [ $SECONDS -lt $deadline ] || fail "$name: no whole ${sw}x$sh frame at ${pw}x$ph+$left+$top in ${w}x$h ($stamp), see $shot"
    sleep 0.3
  done
  # The bars: black on both sides of the picture, whichever way it is letterboxed.
  local bars
  if [ "$left" -gt 2 ]; then
    bars="$(mean "$shot" "$((left - 1))x$ph+$x+$((y + 26 + top))") $(mean "$shot" "$((left - 1))x$ph+$((x + left + pw + 1))+$((y + 26 + top))")"
  else
    bars="$(mean "$shot" "${pw}x$((top - 1))+$x+$((y + 26))") $(mean "$shot" "${pw}x$((top - 1))+$x+$((y + 26 + top + ph + 1))")"
  fi
  for bar in $bars; do
    awk -v m="$bar" 'BEGIN { exit !(m < 0.03) }' || fail "$name: the bars around the picture are not black ($bars), see $shot"
  done
  echo "ok: $name: ${sw}x$sh shown whole as ${pw}x$ph at $left,$top in a ${w}x$h window (frame $stamp), $shot"
}

# maximise / restore : as a user does, by a double click on the title bar.
toggle_maximised() {
  local x y w h top
  read -r x y w h < <(geometry "$main")
  IFS=', ' read -r _ _ top _ < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //')
  xdotool mousemove $((x + w / 2)) $((y - top / 2)) click --repeat 2 --delay 80 1
}
wait_width() {  # TEST: waits until the client's width passes the awk test on w
  local deadline=$((SECONDS + 10)) w
  while :; do
    read -r _ _ w _ < <(geometry "$main")
    awk -v w="$w" "BEGIN { exit !($1) }" && return
    [ $SECONDS -lt $deadline ] || fail "the window's width $w never met $1"
    sleep 0.1
  done
}

screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)

choose_capture 6  # 1920x1080
xdotool windowsize --sync "$main" 800 700
wait_width "w == 800"
check_whole 1920x1080-resized 1920 1080
toggle_maximised
wait_width "w >= $screen_w - 10"
check_whole 1920x1080-maximised 1920 1080

choose_capture 1  # 320x240, in the maximised window
check_whole 320x240-maximised 320 240
toggle_maximised
wait_width "w < $screen_w - 10"
xdotool windowsize --sync "$main" 1000 500
wait_width "w == 1000"
check_whole 320x240-resized 320 240

exit_app
echo PASS
