#!/bin/sh
# The print dialog's Setup button on the GTK screen under Xvfb opens GTK's page setup dialog: the
# viewer saves it as ARTIFACT_DIR/page-setup.png once it shows and confirms it; the document then
# prints to the "PDF file" printer on the paper it showed (the system's, here Letter from a
# libpaper file of the test's own).
#   run-page-setup.sh PROGRAM SCRIPT SAMPLE_SOURCE SAMPLE_BUILD ARTIFACT_DIR
program=$1 script=$2 src=$3 build=$4 artifacts=$5
mkdir -p "$artifacts" || exit 1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
pdf="$scratch/page-setup.pdf" shot="$artifacts/page-setup.png"
rm -f "$shot"
{ cat "$build/trevik.ini"; printf '\n[Print]\nPdfFile=%s\n' "$pdf"; } > "$scratch/trevik.ini"
{ cat "$build/win.ini"; printf 'MAINHOME=%s\nTEMPHOME=%s\n' "$scratch" "$scratch"; } > "$scratch/win.ini"
printf 'letter\n' > "$scratch/papersize"
env TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" TMPDIR="$scratch" \
  DATA_PATH="$src/data" PDF_FILE="$pdf" VM_PAGE_SETUP_SHOT="$shot" PAPERSIZE= PAPERCONF="$scratch/papersize" \
  G_DEBUG=fatal-criticals "$(dirname "$0")/../platform/screen/run-under-xvfb.sh" "$program" --screen "$script"
code=$?
[ $code -eq 0 ] || { echo "FAIL: the print with its page setup answered $code"; exit 1; }
[ -s "$shot" ] || { echo "FAIL: no picture of the page setup dialog in $shot"; exit 1; }
size=$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')
echo "page setup shown: $shot; printed on $size"
case "$size" in
  "612 x 792 pts"*) exit 0 ;;
  *) echo "FAIL: printed on $size, not the Letter the dialog showed"; exit 1 ;;
esac
