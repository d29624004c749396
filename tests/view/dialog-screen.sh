#!/bin/sh
# The engine's input, list and print dialogs on the GTK screen of a private X server, driven by a
# script through the real widgets: the results and texts the tool prints, and a screenshot of
# each dialog kept for a person to look at (themes differ, so no golden).
#   dialog-screen.sh VMTOOL FIXTURES ARTIFACTS
vmtool=$1 fixtures=$2 artifacts=$3
here=$(dirname "$0")
xvfb="$here/../platform/screen/run-under-xvfb.sh"
fail() { echo "FAIL: $*"; exit 1; }
check_png() {
  [ -s "$1" ] || fail "no screenshot $1"
  [ "$(od -An -c -j1 -N3 "$1" | tr -d ' ')" = "PNG" ] || fail "$1 is no PNG"
}

rm -f "$artifacts/dialog-input-gtk.png" "$artifacts/dialog-list-gtk.png"
out=$("$xvfb" "$vmtool" dialog input --gtk --script "$fixtures/input.script" \
      --png "$artifacts/dialog-input-gtk.png" "Rename" "New name:" "old name") || fail "input: exit $?"
printf '%s\n' "$out"
[ "$out" = "$(printf 'result 1\ntext Front axle, left side')" ] || fail "input printed the above"
check_png "$artifacts/dialog-input-gtk.png"

out=$("$xvfb" "$vmtool" dialog list --gtk --script "$fixtures/list.script" \
      --png "$artifacts/dialog-list-gtk.png" "Link Targets" "Brake caliper" "Brake disc" "Wheel hub") \
  || fail "list: exit $?"
printf '%s\n' "$out"
[ "$out" = "$(printf 'chosen Brake caliper\nchosen Wheel hub\nresult 1')" ] || fail "list printed the above"
check_png "$artifacts/dialog-list-gtk.png"
source=$fixtures/../../../..
rm -f "$artifacts/print-dialog.png"
out=$("$xvfb" "$vmtool" dialog print --gtk --entityrc "$source/data/entityrc/entityrc" \
      --script "$fixtures/print.script" --png "$artifacts/print-dialog.png" \
      "$source/samples/docbook/article.sgml" "PDF file,vmpdf,/prints/article.pdf") || fail "print: exit $?"
printf '%s\n' "$out"
[ "$out" = "$(printf 'result 0\nprinter PDF file on /prints/article.pdf')" ] || fail "print printed the above"
check_png "$artifacts/print-dialog.png"
# Print pressed: the progress box shows on the screen while the pages print; its look as it
# closes is kept beside the print dialog's.
rm -f "$artifacts/printing.png" "$artifacts/printing-DlgPrnAbort.png" "$artifacts/printing.pdf"
out=$("$xvfb" "$vmtool" dialog print --gtk --entityrc "$source/data/entityrc/entityrc" \
      --script "$fixtures/print-go.script" --png "$artifacts/printing.png" \
      "$source/samples/docbook/article.sgml" "PDF file,vmpdf,$artifacts/printing.pdf") || fail "printing: exit $?"
printf '%s\n' "$out"
[ "$out" = "$(printf 'result 1\nprinter PDF file on %s' "$artifacts/printing.pdf")" ] || fail "printing printed the above"
check_png "$artifacts/printing-DlgPrnAbort.png"
[ "$(head -c 5 "$artifacts/printing.pdf")" = "%PDF-" ] || fail "no PDF printed"
echo "PASS: screenshots in $artifacts"
