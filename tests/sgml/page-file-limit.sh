#!/bin/sh
# vmtool when the engine's page file cannot be written: under a file-size limit smaller than the
# page file of a 1 MB document, text, parse and search each end with status 1 and the engine's
# message, and leave no temporary file.
# usage: page-file-limit.sh VMTOOL
set -u
vmtool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

{
  printf '<!DOCTYPE DOC [<!ELEMENT DOC - - (P)*><!ELEMENT P - - (#PCDATA)>]>\n<DOC>'
  i=0
  while [ $i -lt 13500 ]; do
    printf '<P>%s</P>\n' "paragraph $i with words enough to fill a megabyte of text in the end"
    i=$((i + 1))
  done
  printf '</DOC>\n'
} > big.sgm
[ $(wc -c < big.sgm) -gt 1000000 ] || fail "the document is too small"

for command in "text big.sgm" "parse big.sgm" "search big.sgm paragraph"; do
  # 64 blocks: the document itself is written before the limit, only the tool runs under it.
  ( ulimit -f 64; exec "$vmtool" $command ) > /dev/null 2> err.txt
  status=$?
  [ $status -eq 1 ] || fail "vmtool $command: exit status $status under the limit: $(cat err.txt)"
  grep -q "engine message" err.txt || fail "vmtool $command: no engine message: $(cat err.txt)"
  ! grep -q "Sanitizer\|runtime error" err.txt || fail "vmtool $command: $(cat err.txt)"
  [ -z "$(ls -A tmp)" ] || fail "vmtool $command: temporary files left: $(ls -A tmp)"
done
echo "passed"
