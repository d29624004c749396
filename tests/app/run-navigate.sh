#!/bin/sh
# Runs the navigation scenario on the real engine: headless in the fixed-metric test font, each
# screenshot compared byte for byte with its golden, then on the GTK screen under Xvfb in the real
# fonts, whose screenshots are kept for a person to look at. Both runs use scratch copies of the
# sample's profile and engine settings, must leave the sample's files as they were, and must stop
# the engine with nothing locked. Answers 77 (skipped) while an export the scenario needs is a
# stub of the export list.
#   run-navigate.sh PROGRAM SCRIPT EXPORT_LIST SAMPLE_SOURCE SAMPLE_BUILD GOLDEN_DIR ARTIFACT_DIR
program=$1 script=$2 exports=$3 src=$4 build=$5 goldens=$6 artifacts=$7
needed="VmFollowTagLink VmNavLocateEntry VmShowTagInView VmGetViewRootTag VmGetLastVisibleTag
VmViewCommand VmGetStyleProps VmSetStyleProps VmRefreshSshViews VmGetTagDoc VmGetStorageName"
for name in $needed; do
  if grep -q "^$name |.*| stub |" "$exports"; then
    echo "SKIPPED: $name is still a stub of the export list"
    exit 77
  fi
done

# Where the script clicks, in pane coordinates: the headless frame (1200 x 800) in the fixed-metric
# font, and the GTK frame on the 1024 x 768 screen in the real fonts.
points() {
  if [ "$1" = headless ]; then
    BRAKES_GROUP="10 7" FRONT_BRAKES="22 23" BRAKE_PADS_ENTRY="80 36"
  else
    BRAKES_GROUP="11 8" FRONT_BRAKES="23 23" BRAKE_PADS_ENTRY="90 39"
  fi
  export BRAKES_GROUP FRONT_BRAKES BRAKE_PADS_ENTRY
}

run() {  # run MODE SHOTS: MODE is headless or screen
  points "$1"
  scratch=$(mktemp -d) || exit 1
  cp "$build/trevik.ini" "$scratch/trevik.ini" || exit 1
  { cat "$build/win.ini"; printf 'MAINHOME=%s\nTEMPHOME=%s\n' "$scratch" "$scratch"; } > "$scratch/win.ini"
  mkdir -p "$2" && rm -f "$2"/*.png
  if [ "$1" = headless ]; then
    env TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" TMPDIR="$scratch" \
      SHOTS="$2" DATA_PATH="$src/data" VELLUMAT_FIXED_FONTS=1 "$program" "$script"
  else
    env TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" TMPDIR="$scratch" \
      SHOTS="$2" DATA_PATH="$src/data" G_DEBUG=fatal-criticals \
      "$(dirname "$0")/../platform/screen/run-under-xvfb.sh" "$program" --screen "$script"
  fi
  code=$?
  locked=""
  [ ! -f "$scratch/vmres.log" ] || locked=$(cat "$scratch/vmres.log")
  rm -rf "$scratch"
  [ $code -eq 0 ] || { echo "the $1 run answered $code"; exit 1; }
  [ -z "$locked" ] || { echo "the $1 run stopped the engine with locked objects:"; echo "$locked"; exit 1; }
}

before=$(cd "$src" && find . -type f | sort | xargs md5sum)
status=0
run headless "$artifacts/navigate-fixed"
for golden in "$goldens"/*.png; do
  [ -f "$golden" ] || continue
  shot="$artifacts/navigate-fixed/$(basename "$golden")"
  cmp -s "$shot" "$golden" || { echo "FAIL: $shot differs from $golden"; status=1; }
done
for shot in "$artifacts"/navigate-fixed/*.png; do
  [ -f "$goldens/$(basename "$shot")" ] || { echo "FAIL: $shot has no golden"; status=1; }
done
run screen "$artifacts/navigate"
after=$(cd "$src" && find . -type f | sort | xargs md5sum)
[ "$before" = "$after" ] || { echo "the runs changed files under $src"; exit 1; }
echo "The navigation scenario in the real fonts, for a person to look at: $artifacts/navigate"
exit $status
