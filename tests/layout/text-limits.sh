#!/bin/sh
# vmtool text where it cannot write: under a 4-block file-size limit a large export exits 1 and
# leaves neither the target nor a temporary file; a target in a missing folder creates nothing;
# the same document written whole equals what standard output gives.
# usage: text-limits.sh VMTOOL
set -u
vmtool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/out"
export TMPDIR="$work/tmp"
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

{
  printf '<!DOCTYPE DOC [<!ELEMENT DOC - - (P)*><!ELEMENT P - - (#PCDATA)>]>\n<DOC>'
  i=0
  while [ $i -lt 400 ]; do
    printf '<P>%s</P>' "paragraph $i with some words in it to fill the file up nicely"
    i=$((i + 1))
  done
  printf '</DOC>\n'
} > big.sgm

( ulimit -f 4; cd out && "$vmtool" text ../big.sgm out.txt ) > limited.out 2> limited.err
status=$?
[ $status -eq 1 ] || fail "exit status $status under the limit"
grep -q "cannot write out.txt: File too large" limited.err || fail "no write error: $(cat limited.err)"
[ -z "$(ls -A out)" ] || fail "left behind: $(ls -A out)"
[ -z "$(ls -A tmp)" ] || fail "temporary files left: $(ls -A tmp)"

"$vmtool" text big.sgm missing/out.txt > /dev/null 2> missing.err
status=$?
[ $status -eq 1 ] || fail "exit status $status for a missing folder"
[ ! -e missing ] || fail "the missing folder was made"

"$vmtool" text big.sgm > stdout.txt 2> /dev/null || fail "export to standard output"
"$vmtool" text big.sgm out/whole.txt 2> /dev/null || fail "export to a file"
cmp -s stdout.txt out/whole.txt || fail "file and standard output differ"
[ $(wc -c < stdout.txt) -gt 8192 ] || fail "the export is too small to test the limit"
[ -z "$(ls -A tmp)" ] || fail "temporary files left: $(ls -A tmp)"
echo "passed"
