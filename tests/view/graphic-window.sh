#!/bin/sh
# wnd-demo --graphic showing a picture on the GTK screen of a private X server: exit 0, ctrl and
# the wheel zoomed in one step, a drag left a highlighted region, and the screen equal to the
# view's backing image. Never skips: a missing X server fails with its package's name.
#   graphic-window.sh WND_DEMO PICTURE SHOT
demo=$1 picture=$2 shot=$3
here=$(dirname "$0")
command -v xvfb-run >/dev/null 2>&1 || { echo "FAIL: xvfb-run missing: install the xvfb package (./setup.sh)"; exit 1; }
rm -f "$shot"
out=$("$here/../platform/screen/run-under-xvfb.sh" "$demo" --gtk --graphic --shot "$shot" "$picture" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || { echo "FAIL: exit $status"; exit 1; }
printf '%s\n' "$out" | grep -qx "zoom 384" || { echo "FAIL: ctrl and the wheel did not zoom in"; exit 1; }
printf '%s\n' "$out" | grep -qx "region [0-9]* [0-9]* [0-9]* [0-9]*" || { echo "FAIL: no region"; exit 1; }
printf '%s\n' "$out" | grep -qx "screen matches backing image" || { echo "FAIL: the screen differs"; exit 1; }
if printf '%s\n' "$out" | grep -q "engine message"; then echo "FAIL: the engine reported a message"; exit 1; fi
[ -s "$shot" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "PASS: screenshot $shot"
