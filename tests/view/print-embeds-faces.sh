#!/bin/sh
# A printed file carries every face it names: `vmtool print` of a document whose paragraphs are in
# a face with CFF outlines, whose title is in a TrueType one and whose note is in a family that
# also comes as Type 1, and vmtool-j's print of the Shift-JIS sample in the Japanese faces.
# pdffonts must find each face embedded, as a subset, with a map back to its characters; pdftotext
# must read the text back.
# usage: print-embeds-faces.sh VMTOOL VMTOOL_J FIXTURES JAPANESE_SAMPLES OUT_DIR
set -u
vmtool=$1 vmtool_j=$2 fixtures=$3 japanese=$4 out=$5
mkdir -p "$out"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Every row after pdffonts' heading and rule says "yes yes yes" for emb, sub and uni; the faces
# named after the file are among them, each as the type named beside it.
check_fonts() {
  pdf=$1
  shift
  fonts=$(pdffonts "$pdf") || { fail "pdffonts $pdf"; return; }
  echo "$fonts"
  rows=$(echo "$fonts" | tail -n +3)
  [ -n "$rows" ] || fail "$pdf: no fonts"
  if echo "$rows" | grep -v -E ' yes +yes +yes +[0-9]+ +[0-9]+ *$' | grep .; then
    fail "$pdf: the faces above are not embedded as subsets with a map to their characters"
  fi
  while [ $# -ge 2 ]; do
    echo "$rows" | grep -q -E "^[A-Z]{6}\+$1 +$2 " || fail "$pdf: no $1 ($2)"
    shift 2
  done
}

"$vmtool" print --pdf "$out/faces.pdf" "$fixtures/faces.sgm" "$fixtures/faces.ssh" >/dev/null ||
  fail "vmtool print"
# fontconfig's best match for the narrow family is its Type 1 file, which a PDF cannot carry in a
# Type0 font.
check_fonts "$out/faces.pdf" NimbusRoman-Regular "CID Type 0C" LiberationSans "CID TrueType" \
  NimbusSansNarrow-Regular "CID Type 0C"
pdftotext "$out/faces.pdf" - | grep -q "A paragraph in a face with CFF outlines." || fail "faces.pdf: text"

"$vmtool_j" print --pdf "$out/japanese.pdf" "$japanese/brake-pads.sgm" "$japanese/japanese.ssh" >/dev/null ||
  fail "vmtool-j print"
check_fonts "$out/japanese.pdf" IPAGothic "CID TrueType" IPAMincho "CID TrueType"
# The sample's title.
pdftotext "$out/japanese.pdf" - | grep -q "フロントブレーキパッドの交換" || fail "japanese.pdf: text"
exit $failed
