#!/bin/sh
# Runs the viewer's smoke program on a private X server with scratch profiles (the exit writes the
# recent-file list, which must never reach a user's own profile); any GTK critical is fatal.
#   run-smoke.sh PROGRAM SCRIPT SCREENSHOT
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
printf '[ZEAPP]\nMAINHOME=%s\n' "$scratch" > "$scratch/win.ini"
TREVIK_INI=$scratch/trevik.ini VELLUMAT_WIN_INI=$scratch/win.ini TMPDIR=$scratch
SCREENSHOT=$3 G_DEBUG=fatal-criticals
export TREVIK_INI VELLUMAT_WIN_INI TMPDIR SCREENSHOT G_DEBUG
rm -f "$3"
"$(dirname "$0")/../platform/screen/run-under-xvfb.sh" "$1" "$2" "$3" || exit 1
echo "Trevik's start-up screenshot, for a person to look at: $3"
