#!/bin/sh
# The viewer's start-up failures as a user meets them: exit status 1 and one line that says why.
#   trevik-start-failures.sh TREVIK
# No display named; a display named where no server answers; a display but no font at all.
trevik=$1
here=$(dirname "$0")
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
failed=0
check() {  # what, expected status, expected line, command...
  what=$1 status=$2 line=$3
  shift 3
  out=$("$@" 2>&1)
  code=$?
  if [ "$code" -ne "$status" ] || [ "$out" != "$line" ]; then
    echo "FAIL $what: status $code, said: $out"
    failed=1
  else
    echo "ok $what"
  fi
}
check "no display" 1 'Trevik needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)' \
  env -u DISPLAY -u WAYLAND_DISPLAY "$trevik"
# A display number nothing serves: neither its socket nor its lock file is there.
free=77
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
check "display without a server" 1 \
  "Trevik cannot open the graphical display DISPLAY=:$free (no display server answers there)" \
  env -u WAYLAND_DISPLAY DISPLAY=:$free "$trevik"
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig/>\n' \
  > "$scratch/empty.conf"
check "no font" 1 \
  "Trevik cannot load any font (fontconfig finds no face for \"sans-serif\" with FONTCONFIG_FILE=$scratch/empty.conf)" \
  "$here/../platform/screen/run-under-xvfb.sh" env FONTCONFIG_FILE="$scratch/empty.conf" \
  TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" "$trevik"
exit $failed
