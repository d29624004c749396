#!/bin/sh
# vmtool when the engine's page file cannot be written: under a file-size limit smaller than the
# page file of a 1 MB document, text, parse and search each end with status 1 and the engine's
# message, and leave no temporary file, once the settings leave no memory for held pages
# (PAGEMEMORY=0). With the default the document's text stays in memory: parse and search succeed
# under the limit and write no page file (text writes its output through a file of its own).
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

# 64 blocks: the document itself is written before the limit, only the tool runs under it.
under_limit() { ( ulimit -f 64; exec "$vmtool" "$@" ) > /dev/null 2> err.txt; }

held() {
  under_limit "$@"
  status=$?
  [ $status -eq 0 ] || fail "vmtool $*: exit status $status with pages held: $(cat err.txt)"
  [ -z "$(ls -A tmp)" ] || fail "vmtool $*: pages held, yet files made: $(ls -A tmp)"
}

filed() {
  under_limit "$@"
  status=$?
  [ $status -eq 1 ] || fail "vmtool $*: exit status $status under the limit: $(cat err.txt)"
  grep -q "engine message" err.txt || fail "vmtool $*: no engine message: $(cat err.txt)"
  ! grep -q "Sanitizer\|runtime error" err.txt || fail "vmtool $*: $(cat err.txt)"
  [ -z "$(ls -A tmp)" ] || fail "vmtool $*: temporary files left: $(ls -A tmp)"
}

held parse big.sgm
held search big.sgm paragraph

printf '[ZEAPP]\nPAGEMEMORY=0\n' > win.ini
export VELLUMAT_WIN_INI="$work/win.ini"
filed text big.sgm
filed parse big.sgm
filed search big.sgm paragraph
echo "passed"
