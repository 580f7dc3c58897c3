#!/usr/bin/env bash
# Installs the build into a scratch prefix as a packager would, checks what a desktop reads from
# it (desktop entry, metainfo, icons, manual pages) and runs the installed program from there:
#  1. the desktop entry and metainfo pass their validators, every manual page formats silently;
#  2. the icon is there at each size, the grabber module where the program looks for it;
#  3. the installed ombrix starts headless, the installed postmsg finds it, E&xit ends it with 0.
# Arguments: the programs' folder (unused), cmake, the build folder, the module folder relative
# to bin/.
set -euo pipefail
CMAKE=$2
BUILD=$3
MODULE_DIR_FROM_BIN=$4
. "$(dirname "$0")/e2e_lib.sh"

for tool in desktop-file-validate appstreamcli man identify; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

PREFIX="$WORK/prefix"
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "install failed: $(cat "$WORK/install.log")"
BIN="$PREFIX/bin"

# 1. Validators.
desktop=$PREFIX/share/applications/ombrix.desktop
desktop-file-validate "$desktop" || fail "desktop entry invalid"
grep -qx 'Categories=AudioVideo;Video;Recorder;' "$desktop" || fail "desktop entry categories"
metainfo=("$PREFIX"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one metainfo file"
appstreamcli validate --no-net "${metainfo[0]}" >"$WORK/appstream.log" 2>&1 ||
  fail "metainfo invalid: $(cat "$WORK/appstream.log")"
pages=("$PREFIX"/share/man/man1/*.1*)
for page in ombrix postmsg; do
  [ -f "$PREFIX/share/man/man1/$page.1.gz" ] || fail "no manual page $page(1)"
done
for page in "${pages[@]}"; do
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
if [ -x "$BIN/ombrix-verify" ]; then
  [ -f "$PREFIX/share/man/man1/ombrix-verify.1.gz" ] || fail "ombrix-verify installed without its page"
fi

# 2. Icons and the grabber.
for size in 16 32 48 64 128 256; do
  png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/ombrix.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  expect_eq "icon size" "$(identify -format '%wx%h' "$png")" "${size}x${size}"
done
[ -f "$PREFIX/share/icons/hicolor/scalable/apps/ombrix.svg" ] || fail "no scalable icon"
[ -f "$BIN/$MODULE_DIR_FROM_BIN/CameraGrabber.dll" ] || fail "grabber not in $BIN/$MODULE_DIR_FROM_BIN"

# 3. The installed program, driven by the installed postmsg.
[ "$("$BIN/ombrix" --version)" != "" ] || fail "installed ombrix --version printed nothing"
start_app OMBRIX_DISPLAY=headless OMBRIX_CAMERAS=null
postmsg --wait 15 OMBRIX 0 >/dev/null || fail "installed postmsg finds no OMBRIX window"
exit_app
