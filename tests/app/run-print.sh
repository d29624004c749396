#!/bin/sh
# Prints the sample's front brake pads from the viewer on the GTK screen under Xvfb: the whole
# document, the visible part and the figure of the pad fitting (shown by its repair-operation link)
# to the "PDF file" printer. Each PDF is kept in ARTIFACT_DIR/print/, has a header line on every
# page pdfinfo counts, the figure's one page its picture, and the run leaves nothing locked.
#   run-print.sh PROGRAM SCRIPT SAMPLE_SOURCE SAMPLE_BUILD ARTIFACT_DIR
program=$1 script=$2 src=$3 build=$4 artifacts=$5
header="2001 Orla Wagon - Front Brake Pads - Orla Wagon 2001 - 10-1"
mkdir -p "$artifacts/print" || exit 1
status=0
for job in "document 57607 5 3" "view 32775 5 3" "figure 32774 228 186"; do
  set -- $job
  scratch=$(mktemp -d) || exit 1
  pdf="$artifacts/print/$1.pdf"
  rm -f "$pdf"
  { cat "$build/trevik.ini"; printf '\n[Print]\nPdfFile=%s\n' "$pdf"; } > "$scratch/trevik.ini"
  { cat "$build/win.ini"; printf 'MAINHOME=%s\nTEMPHOME=%s\n' "$scratch" "$scratch"; } > "$scratch/win.ini"
  # A drag that selects nothing: one point twice, in the pane's top margin.
  env TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" TMPDIR="$scratch" \
    DATA_PATH="$src/data" PDF_FILE="$pdf" SELECTION="5 3 5 3" SCROLL_KEY=HOME FIGURE_LINK="$3 $4" PRINT_COMMAND="$2" \
    PRINT_RANGE="" \
    G_DEBUG=fatal-criticals "$(dirname "$0")/../platform/screen/run-under-xvfb.sh" "$program" --screen "$script"
  code=$?
  locked=""
  [ ! -f "$scratch/vmres.log" ] || locked=$(cat "$scratch/vmres.log")
  rm -rf "$scratch"
  [ $code -eq 0 ] || { echo "FAIL: printing the $1 answered $code"; status=1; continue; }
  [ -z "$locked" ] || { echo "FAIL: printing the $1 left locked objects: $locked"; status=1; }
  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  headers=$(pdftotext -layout "$pdf" - | grep -c -F "$header")
  echo "$1: $pages page(s), $headers header line(s): $pdf"
  [ -n "$pages" ] && [ "$pages" -ge 1 ] && [ "$pages" = "$headers" ] ||
    { echo "FAIL: the $1's pages and header lines differ"; status=1; }
  if [ "$1" = figure ]; then
    pictures=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
    [ "$pages" = 1 ] && [ "$pictures" = 1 ] ||
      { echo "FAIL: the figure printed $pages page(s) with $pictures picture(s), not one with one"; status=1; }
  fi
done
exit $status
