#!/bin/sh
# check-sample-data.sh SAMPLE_SOURCE SAMPLE_BUILD VMTOOL
# Every sample document and generated navigator page is valid SGML to an outside parser (catching
# DTD and markup faults the engine, which does not validate, lets through), every document, style sheet and navigator
# definition loads through the engine without a message, and the welcome page renders.
src=$1 build=$2 vmtool=$3
status=0
fail() { echo "FAIL: $*"; status=1; }

docs=$(find "$src" -name '*.sgm' | sort)
[ -n "$docs" ] || fail "no documents under $src"
for doc in $docs; do
  out=$(SGML_CATALOG_FILES="$src/catalog" onsgmls -s "$src/sample.dcl" "$doc" 2>&1) ||
    fail "onsgmls $doc"
  [ -z "$out" ] || fail "onsgmls $doc: $out"
  out=$("$vmtool" parse --catalog "$src/catalog" --sdata-dir "$build" "$doc" 2>&1 >/dev/null) ||
    fail "vmtool parse $doc"
  [ -z "$out" ] || fail "vmtool parse $doc: $out"
done
# The graphical navigator's pages as the viewer writes them (the golden page texts) are valid
# against the sample's gndoc DTD.
for page in "$(dirname "$0")"/../fixtures/app/gnav/*.page; do
  out=$(SGML_CATALOG_FILES="$src/catalog" onsgmls -s "$src/sample.dcl" "$page" 2>&1) ||
    fail "onsgmls $page"
  [ -z "$out" ] || fail "onsgmls $page: $out"
done
# The navigator sheet and the pictures the build writes name the same set: every picture is an
# icon of the sheet (a GR picture also shown for its SRC), every icon a picture.
icons=$(sed -n 's/^<!ENTITY \([^ ]*\) PUBLIC .*SSHTYPE="ICON".*/\1/p' "$src/ssh/gndoc.ssh" | sort)
pictures=$(cd "$build/figures/gnav" 2>/dev/null && ls *.bmp | sed 's/\.bmp$//' | sort)
[ -n "$pictures" ] && [ "$icons" = "$pictures" ] ||
  fail "the icons of gndoc.ssh and the pictures in $build/figures/gnav differ"
for name in $(echo "$pictures" | grep '^GR'); do
  grep -q "VAL=\"$name\"><A-TEXT V=\"\\\\icon($name)\">" "$src/ssh/gndoc.ssh" ||
    fail "gndoc.ssh shows no picture for SRC $name"
done
for sheet in "$src"/ssh/*.ssh; do
  out=$("$vmtool" stylesheet --catalog "$src/catalog" "$sheet" 2>&1 >/dev/null) ||
    fail "vmtool stylesheet $sheet"
  [ -z "$out" ] || fail "vmtool stylesheet $sheet: $out"
done
for nav in "$src"/nav/*.nav; do
  out=$("$vmtool" navigator --catalog "$src/catalog" "$nav" 2>&1 >/dev/null) ||
    fail "vmtool navigator $nav"
  [ -z "$out" ] || fail "vmtool navigator $nav: $out"
done
# The welcome page on a screen view, once the tool can render one.
if "$vmtool" --help 2>&1 | grep -q '^  render'; then
  png=$(mktemp --suffix=.png) || exit 1
  "$vmtool" render --catalog "$src/catalog" --width 600 --height 400 "$src/start.sgm" \
    "$src/ssh/service.ssh" "$png" >/dev/null || fail "vmtool render start.sgm"
  count=$("$(dirname "$0")/png-colours" "$png") || fail "png-colours"
  [ "${count:-0}" -gt 1 ] || fail "the rendered welcome page has $count colour(s)"
  rm -f "$png"
else
  echo "vmtool has no render command yet: the welcome page is not rendered"
fi
exit $status
