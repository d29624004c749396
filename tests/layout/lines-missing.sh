#!/bin/sh
# vmtool layout: a missing document exits 3 with the engine's message on standard error, and
# vmtool --help lists the subcommand.
vmtool="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
"$vmtool" layout "$dir/missing.sgm" "$dir/missing.ssh" >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 3 ] || { echo "exit status $status, expected 3"; exit 1; }
[ -s "$dir/err" ] || { echo "nothing on standard error"; exit 1; }
[ ! -s "$dir/out" ] || { echo "output on standard output"; cat "$dir/out"; exit 1; }
"$vmtool" --help | grep -q "^  layout " || { echo "vmtool --help does not list layout"; exit 1; }
"$vmtool" layout --width 0 a b >/dev/null 2>&1
[ $? -eq 2 ] || { echo "a bad width is not a usage error"; exit 1; }
echo "1 passed, 0 failed"
