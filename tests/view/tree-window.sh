#!/bin/sh
# wnd-demo --tree showing a DocBook document's element tree on the GTK screen of a private X
# server: exit 0, one branch closed and one element selected by clicks through the screen's input,
# and the screen equal to the view's backing image after them. Never skips: a missing X server or
# DTD fails with its package's name.
#   tree-window.sh WND_DEMO DOC SHOT
demo=$1 doc=$2 shot=$3
here=$(dirname "$0")
command -v xvfb-run >/dev/null 2>&1 || { echo "FAIL: xvfb-run missing: install the xvfb package (./setup.sh)"; exit 1; }
[ -f /usr/share/sgml/docbook/dtd/4.1/docbook.dtd ] ||
  { echo "FAIL: the DocBook 4.1 DTD is missing: install the docbook package (./setup.sh)"; exit 1; }
rm -f "$shot"
out=$("$here/../platform/screen/run-under-xvfb.sh" "$demo" --gtk --tree --shot "$shot" "$doc" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || { echo "FAIL: exit $status"; exit 1; }
printf '%s\n' "$out" | grep -qx "closed [A-Z0-9]*" || { echo "FAIL: no branch closed"; exit 1; }
printf '%s\n' "$out" | grep -qx "selected [A-Z0-9]*" || { echo "FAIL: nothing selected"; exit 1; }
matches=$(printf '%s\n' "$out" | grep -cx "screen matches backing image")
[ "$matches" -eq 1 ] || { echo "FAIL: the screen matched the backing image $matches times, not 1"; exit 1; }
if printf '%s\n' "$out" | grep -q "engine message"; then echo "FAIL: the engine reported a message"; exit 1; fi
[ -s "$shot" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "PASS: screenshot $shot"
