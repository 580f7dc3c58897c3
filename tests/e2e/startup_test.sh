#!/usr/bin/env bash
# Starts the program as a user would, headless, and drives it from outside with postmsg:
#  1. the NULL camera: the "Ombrix" main window with its command bar appears; E&xit ends it with 0;
#  2. no camera: only the "Verify Camera is Connected" box appears; answering it ends with 0.
set -euo pipefail
BIN=$1
. "$(dirname "$0")/e2e_lib.sh"

# 1. NULL camera.
start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "no OMBRIX window"
listing=$(postmsg --list)
echo "$listing" | grep -qP '\tOMBRIX\tOmbrix$' || fail "window list lacks OMBRIX/Ombrix: $listing"
# The command bar is the main window's child control 1.
postmsg --send OMBRIX/1 WM_GETTEXT >/dev/null || fail "main window has no command bar"
exit_app
expect_stderr_lacks "Vantrel: Initializing the camera driver list failed."
expect_stderr_lacks "Vantrel: Retrieving the driver list failed."
expect_stderr_lacks "CCaptureFramework: Failed setting up the camera data."

# 2. No camera.
start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=none
postmsg --wait 15 "#32770" 0 >/dev/null || fail "no message box"
text=$(postmsg --send "#32770/65535" WM_GETTEXT)
expect_eq "message box text" "$text" "Verify Camera is Connected"
listing=$(postmsg --list)
echo "$listing" | grep -qP '\t#32770\tOmbrix$' || fail "message box caption is not Ombrix: $listing"
if echo "$listing" | grep -qP '\tOMBRIX\t'; then fail "a main window exists beside the box: $listing"; fi
postmsg "#32770/1" BM_CLICK || fail "could not answer the box"
wait_app 15
expect_eq "exit code after the box" "$APP_RC" 0
expect_stderr_has $'CCaptureFramework: Failed setting up the camera data.\r\n'
expect_stderr_has "Vantrel: Initializing the camera driver list failed."
echo "PASS"
