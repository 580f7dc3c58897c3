#!/usr/bin/env bash
# The program's own dialogs under a window manager (openbox, started here; run under xvfb-run),
# each opened through its menu command: "Video Capture Pin" (32771), "Video Property" (32773),
# "Camera Property" (32774) and "Capture Parameters" (32775). Each must be a dialog of the main
# window (window type, WM_TRANSIENT_FOR, fixed size hints) centred over it with its controls drawn,
# and go when the close box of its frame is clicked; opened again, each goes on Escape (its
# close box) and on Enter (its OK button) pressed on the X keyboard. Leaves a screenshot of each in $SHOTS (default: the current folder). Skips (exit 0) without
# openbox.
set -euo pipefail
BIN=$1
SHOTS=${2:-$PWD}
. "$(dirname "$0")/e2e_lib.sh"
start_window_manager

# framed_window TITLE : prints the X window with exactly this title once the window manager has
# framed it. Fails after 10 s.
framed_window() {
  local deadline=$((SECONDS + 10)) id=""
  while :; do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
    [ $SECONDS -lt $deadline ] || fail "no framed X window named '$1'"
    sleep 0.1
  done
  echo "$id"
}
# geometry ID : "x y width height" of the client area on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# gone TITLE : waits until neither X nor the core knows a window of this title.
gone() {
  local deadline=$((SECONDS + 10))
  while xdotool search --name "^$1\$" >/dev/null 2>&1 || postmsg "$1" 0 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "'$1' still open"
    sleep 0.1
  done
}

start_app OMBRIX_DISPLAY=x11 OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
wait_stderr_has "Still Width = " 15
main=$(framed_window Ombrix)
read -r mx my mw mh < <(geometry "$main")

# check_dialog COMMAND CAPTION : opens the dialog, checks it, shoots it and closes it.
check_dialog() {
  local command=$1 caption=$2 shot
  shot="$SHOTS/wm-real-dialog-$command.png"
  postmsg OMBRIX WM_COMMAND "$command" || fail "could not choose command $command"
  local dialog
  dialog=$(framed_window "$caption")
  xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
    fail "'$caption' is not a dialog: $(xprop -id "$dialog" _NET_WM_WINDOW_TYPE)"
  local owner
  owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
  expect_eq "'$caption' belongs to" "$((owner))" "$main"
  local x y w h
  read -r x y w h < <(geometry "$dialog")
  local hints
  hints=$(xprop -id "$dialog" WM_NORMAL_HINTS)
  grep -q "minimum size: $w by $h" <<<"$hints" && grep -q "maximum size: $w by $h" <<<"$hints" ||
    fail "'$caption' ${w}x$h is not of fixed size: $hints"
  local dx=$(((x + w / 2) - (mx + mw / 2))) dy=$(((y + h / 2) - (my + mh / 2)))
  [ ${dx#-} -le 30 ] && [ ${dy#-} -le 40 ] || fail "'$caption' is off the main window's centre by $dx,$dy"
  # Drawn: the dialog's area is not flat (controls and their text on the background).
  local drawn deadline=$((SECONDS + 10))
  while :; do
    import -window root "$shot"
    drawn=$(/usr/bin/convert "$shot" -crop "${w}x$h+$x+$y" +repage -format '%[fx:standard_deviation]' info:)
    awk -v s="$drawn" 'BEGIN { exit !(s > 0.08) }' && break
    [ $SECONDS -lt $deadline ] || fail "'$caption' looks empty (stddev $drawn), see $shot"
    sleep 0.2
  done
  # The close box is the rightmost button of the title bar, at the frame's top right.
  local right top
  IFS=', ' read -r _ right top _ < <(xprop -id "$dialog" _NET_FRAME_EXTENTS | sed 's/.*= //')
  xdotool mousemove $((x + w + right - 10)) $((y - top / 2)) click 1
  gone "$caption"
  echo "ok: $caption (${w}x$h at $x,$y, $shot)"
  close_by_key "$command" "$caption" Escape
  close_by_key "$command" "$caption" Return
}

# close_by_key COMMAND CAPTION KEY : opens the dialog again and presses KEY in it.
close_by_key() {
  postmsg OMBRIX WM_COMMAND "$1" || fail "could not choose command $1"
  local dialog
  dialog=$(framed_window "$2")
  xdotool windowactivate --sync "$dialog" key "$3" || fail "could not press $3 in '$2'"
  gone "$2"
  echo "ok: $3 closes $2"
}

check_dialog 32771 "Capture Pin"
check_dialog 32773 "Camera Video  Properties"
check_dialog 32774 "Camera Control  Properties"
check_dialog 32775 CaptureParameters

postmsg OMBRIX WM_COMMAND 40001
wait_app 15
expect_eq "exit code" "$APP_RC" 0
echo PASS
