#!/bin/sh
# A printed file carries every face it names: `vmtool print` of a document whose paragraphs are in
# a face with CFF outlines and whose title is in a TrueType one, and vmtool-j's print of the
# Shift-JIS sample in the Japanese faces. pdffonts must find each face embedded, as a subset, with
# a map back to its characters; pdftotext must read the text back.
# usage: print-embeds-faces.sh VMTOOL VMTOOL_J FIXTURES JAPANESE_SAMPLES OUT_DIR
set -u
vmtool=$1 vmtool_j=$2 fixtures=$3 japanese=$4 out=$5
mkdir -p "$out"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Every row after pdffonts' heading and rule says "yes yes yes" for emb, sub and uni.
check_embedded() {
  fonts=$(pdffonts "$1") || { fail "pdffonts $1"; return; }
  echo "$fonts"
  rows=$(echo "$fonts" | tail -n +3)
  [ -n "$rows" ] || fail "$1: no fonts"
  echo "$rows" | grep -v -E ' yes +yes +yes +[0-9]+ +[0-9]+ *$' | while read -r row; do
    echo "FAIL: $1: not embedded as a subset: $row"
  done | grep . && failed=1
  echo "$rows" | grep -q -E "^[A-Z]{6}\+$2 +$3 " || fail "$1: no $2 ($3)"
}

"$vmtool" print --pdf "$out/faces.pdf" "$fixtures/faces.sgm" "$fixtures/faces.ssh" >/dev/null ||
  fail "vmtool print"
check_embedded "$out/faces.pdf" NimbusRoman-Regular "CID Type 0C"
check_embedded "$out/faces.pdf" LiberationSans "CID TrueType"
pdftotext "$out/faces.pdf" - | grep -q "A paragraph in a face with CFF outlines." || fail "faces.pdf: text"

"$vmtool_j" print --pdf "$out/japanese.pdf" "$japanese/brake-pads.sgm" "$japanese/japanese.ssh" >/dev/null ||
  fail "vmtool-j print"
check_embedded "$out/japanese.pdf" IPAGothic "CID TrueType"
check_embedded "$out/japanese.pdf" IPAMincho "CID TrueType"
# The sample's title.
pdftotext "$out/japanese.pdf" - | grep -q "フロントブレーキパッドの交換" || fail "japanese.pdf: text"
exit $failed
