#!/bin/sh
# Runs the vehicle scenario on the GTK screen under Xvfb, on scratch copies of the sample's
# profile and engine settings (scratch MAINHOME and TEMPHOME), and checks that the run leaves
# the sample's files as they were and the engine stops with nothing locked.
#   run-vehicle.sh PROGRAM SCRIPT SAMPLE_SOURCE SAMPLE_BUILD SCREENSHOT
program=$1 script=$2 src=$3 build=$4 shot=$5
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cp "$build/trevik.ini" "$scratch/trevik.ini" || exit 1
{ cat "$build/win.ini"; printf 'MAINHOME=%s\nTEMPHOME=%s\n' "$scratch" "$scratch"; } > "$scratch/win.ini"
before=$(cd "$src" && find . -type f | sort | xargs md5sum)
TREVIK_INI=$scratch/trevik.ini VELLUMAT_WIN_INI=$scratch/win.ini TMPDIR=$scratch
SCREENSHOT=$shot DATA_PATH=$src/data G_DEBUG=fatal-criticals
export TREVIK_INI VELLUMAT_WIN_INI TMPDIR SCREENSHOT DATA_PATH G_DEBUG
rm -f "$shot"
"$(dirname "$0")/../platform/screen/run-under-xvfb.sh" "$program" "$script" "$shot" || exit 1
after=$(cd "$src" && find . -type f | sort | xargs md5sum)
[ "$before" = "$after" ] || { echo "the run changed files under $src"; exit 1; }
[ -f "$shot" ] || { echo "no screenshot"; exit 1; }
[ ! -f "$scratch/vmres.log" ] || { echo "the engine stopped with locked objects:"; cat "$scratch/vmres.log"; exit 1; }
echo "Trevik with the Orla Wagon 2001, for a person to look at: $shot"
