#!/bin/sh
# check-sample-data.sh SAMPLE_SOURCE SAMPLE_BUILD VMTOOL
# Every sample document is valid SGML to an outside parser (catching DTD and markup faults the
# engine, which does not validate, lets through), and every document, style sheet and navigator
# definition loads through the engine without a message.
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
exit $status
