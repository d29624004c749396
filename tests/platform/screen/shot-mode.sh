#!/bin/sh
# A window's screenshot is made as every saved file is: a new one takes 0666 less the umask (022,
# 002, 077), one written over keeps its own mode, and a link at the name is written through.
# Usage: shot-mode.sh SMOKE-PROGRAM FOLDER
smoke=$1
dir=$2/shot-mode
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fail=0
check() {  # name expected-mode
  mode=$(stat -c %a "$dir/$1")
  [ "$mode" = "$2" ] || { echo "$1: mode $mode, not $2"; fail=1; }
}
for case in 022:644 002:664 077:600; do
  mask=${case%%:*}
  (umask "$mask" && "$smoke" --shot "$dir/new-$mask.png" > /dev/null) || { echo "no screenshot under umask $mask"; exit 1; }
  check "new-$mask.png" "${case##*:}"
done
printf old > "$dir/old.png" && chmod 640 "$dir/old.png"
ln -s old.png "$dir/link.png"
(umask 077 && "$smoke" --shot "$dir/link.png" > /dev/null) || { echo "no screenshot through the link"; exit 1; }
[ -L "$dir/link.png" ] || { echo "the link was replaced"; fail=1; }
check old.png 640
[ "$(head -c 4 "$dir/old.png" | tail -c 3)" = PNG ] || { echo "the file the link names holds no PNG"; fail=1; }
ls -A "$dir" | grep -q tmp && { echo "a temporary file was left"; fail=1; }
exit $fail
