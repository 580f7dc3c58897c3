#!/usr/bin/env bash
# The layers' fence, checked on the sources: above the media layer (app/, capture/, events/) only
# the media framework's public face, media/base/, is included, and the face itself includes
# nothing else of the media layer. A filter's or the graph's implementation is reached through
# the object model only.
set -euo pipefail
ROOT=$1
status=0
crossings=$(cd "$ROOT" && grep -rnE '#include "media/' app capture events | grep -vE '#include "media/base/[a-z_]+\.h"' || true)
if [ -n "$crossings" ]; then
  echo "FAIL: above the media layer only media/base/ may be included:" >&2
  echo "$crossings" >&2
  status=1
fi
inward=$(cd "$ROOT" && grep -nE '#include "media/' media/base/*.h | grep -vE '#include "media/base/[a-z_]+\.h"' || true)
if [ -n "$inward" ]; then
  echo "FAIL: the media face (media/base/) includes the media layer's insides:" >&2
  echo "$inward" >&2
  status=1
fi
[ $status -eq 0 ] && echo "PASS"
exit $status
