#!/bin/sh
# wnd-demo showing a DocBook document on the GTK screen of a private X server: exit 0, the
# screen equal to the view's backing image before and after one Page Down and after a drag with
# the mouse, the view's first position larger after the Page Down, and the drag's selection not
# empty. Never skips: a missing X server or DTD fails with its package's name.
#   docbook-window.sh WND_DEMO DOC SHOT
demo=$1 doc=$2 shot=$3
here=$(dirname "$0")
command -v xvfb-run >/dev/null 2>&1 || { echo "FAIL: xvfb-run missing: install the xvfb package (./setup.sh)"; exit 1; }
[ -f /usr/share/sgml/docbook/dtd/4.1/docbook.dtd ] ||
  { echo "FAIL: the DocBook 4.1 DTD is missing: install the docbook package (./setup.sh)"; exit 1; }
rm -f "$shot"
out=$("$here/../platform/screen/run-under-xvfb.sh" "$demo" --gtk --shot "$shot" "$doc" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || { echo "FAIL: exit $status"; exit 1; }
matches=$(printf '%s\n' "$out" | grep -cx "screen matches backing image")
[ "$matches" -eq 3 ] || { echo "FAIL: the screen matched the backing image $matches times, not 3"; exit 1; }
selected=$(printf '%s\n' "$out" | sed -n 's/^dragged a selection of \([0-9]*\) characters$/\1/p')
[ -n "$selected" ] && [ "$selected" -gt 0 ] || { echo "FAIL: the drag selected nothing"; exit 1; }
if printf '%s\n' "$out" | grep -q "engine message"; then echo "FAIL: the engine reported a message"; exit 1; fi
set -- $(printf '%s\n' "$out" | sed -n 's/^first position \([0-9]*\), after Page Down \([0-9]*\)$/\1 \2/p')
[ $# -eq 2 ] || { echo "FAIL: no first positions printed"; exit 1; }
[ "$2" -gt "$1" ] || { echo "FAIL: Page Down left the first position at $2 (was $1)"; exit 1; }
[ -s "$shot" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "PASS: first position $1, then $2; a drag selected $selected characters; screenshot $shot"
