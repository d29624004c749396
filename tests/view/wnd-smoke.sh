#!/bin/sh
# wnd-demo on the GTK screen of a private X server: exit 0, the screen equal to the view's
# backing image, the last size and paint the view heard equal to the final client size, and a
# 640 x 400 screenshot whose path the tool prints.
#   wnd-smoke.sh WND_DEMO SHOT IMAGE
demo=$1 shot=$2 image=$3
here=$(dirname "$0")
rm -f "$shot" "$image"
out=$("$here/../platform/screen/run-under-xvfb.sh" "$demo" --gtk --shot "$shot" --image "$image")
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || { echo "FAIL: exit $status"; exit 1; }
printf '%s\n' "$out" | grep -qx "screen matches backing image" || { echo "FAIL: no screen match"; exit 1; }
printf '%s\n' "$out" | grep -qx "screenshot $shot" || { echo "FAIL: the screenshot path was not printed"; exit 1; }
size=$(printf '%s\n' "$out" | grep '^OnSize ' | tail -n 1 | cut -d' ' -f2-)
paint=$(printf '%s\n' "$out" | grep '^OnPaint ' | tail -n 1 | cut -d' ' -f2-)
[ -n "$size" ] && [ "$size" = "$paint" ] || { echo "FAIL: last OnSize '$size', last OnPaint '$paint'"; exit 1; }
# The PNG header: width and height are the big-endian words at bytes 16 and 20.
dims=$(od -An -tu1 -j16 -N8 "$shot" | tr -s ' ' | sed 's/^ //')
set -- $dims
width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
[ "$width" -eq 640 ] && [ "$height" -eq 400 ] || { echo "FAIL: screenshot $width x $height"; exit 1; }
echo "PASS: view window $size, screenshot $shot"
