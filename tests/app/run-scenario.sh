#!/bin/sh
# Runs a scenario of the viewer on the real engine: headless in the fixed-metric test font, each
# screenshot compared pixel for pixel with its golden (by SAME_PIXELS), then on the GTK screen under Xvfb in the real
# fonts, whose screenshots are kept for a person to look at. Both runs use scratch copies of the
# sample's profile and engine settings, with the PDF viewer ([Programs] PdfViewer) being
# record-launch, must leave the sample's files as they were, and must stop the engine with
# nothing locked.
#   run-scenario.sh PROGRAM SCRIPT EXPORT_LIST SAMPLE_SOURCE SAMPLE_BUILD GOLDEN_DIR ARTIFACT_DIR SAME_PIXELS
# SCRIPT's screenshots go to $SHOTS: ARTIFACT_DIR/NAME-fixed headless, ARTIFACT_DIR/NAME on the
# screen (NAME being the script's name without .script). The file NAME.run beside SCRIPT may say,
# one item a line:
#   needs EXPORT...      answer 77 (skipped) while one of these is a stub of the export list
#   headless VAR=VALUE   set for the headless run (a place the script clicks, in that font)
#   screen VAR=VALUE     the same for the screen run
#   launches N           the viewer started the PDF viewer N times, each with a PDF below the
#                        sample's data folder that pdfinfo reads
program=$1 script=$2 exports=$3 src=$4 build=$5 goldens=$6 artifacts=$7 same_pixels=$8
name=$(basename "$script" .script)
settings=$(dirname "$script")/$name.run
[ -f "$settings" ] || settings=/dev/null
launcher="$(cd "$(dirname "$0")" && pwd)/record-launch"

for export in $(sed -n 's/^needs //p' "$settings"); do
  if grep -q "^$export |.*| stub |" "$exports"; then
    echo "SKIPPED: $export is still a stub of the export list"
    exit 77
  fi
done
launches=$(sed -n 's/^launches //p' "$settings")

# The launch log holds one PDF path a line; the launcher runs on its own, so wait for it a little.
check_launches() {  # check_launches LOG MODE
  [ -n "$launches" ] || return 0
  tries=0
  while [ "$(cat "$1" 2>/dev/null | wc -l)" -lt "$launches" ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  count=$(cat "$1" 2>/dev/null | wc -l)
  [ "$count" -eq "$launches" ] || { echo "FAIL: the $2 run started the PDF viewer $count times, not $launches"; return 1; }
  while read -r pdf; do
    case $pdf in
      "$build/data/"*) ;;
      *) echo "FAIL: the $2 run opened $pdf, not a PDF of $build/data"; return 1 ;;
    esac
    pdfinfo "$pdf" >/dev/null || { echo "FAIL: pdfinfo cannot read $pdf"; return 1; }
    echo "the $2 run opened $pdf"
  done < "$1"
}

run() {  # run MODE SHOTS: MODE is headless or screen
  mode=$1 shots=$2
  scratch=$(mktemp -d) || exit 1
  { cat "$build/trevik.ini"; printf '\n[Programs]\nPdfViewer=%s\n' "$launcher"; } > "$scratch/trevik.ini"
  { cat "$build/win.ini"; printf 'MAINHOME=%s\nTEMPHOME=%s\n' "$scratch" "$scratch"; } > "$scratch/win.ini"
  mkdir -p "$shots" && rm -f "$shots"/*.png
  # The mode's VAR=VALUE lines, each one argument of env.
  set --
  while IFS= read -r point; do
    [ -z "$point" ] || set -- "$@" "$point"
  done <<EOF
$(sed -n "s/^$mode //p" "$settings")
EOF
  if [ "$mode" = headless ]; then
    env TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" TMPDIR="$scratch" \
      SHOTS="$shots" DATA_PATH="$src/data" LAUNCH_LOG="$scratch/launch.log" VELLUMAT_FIXED_FONTS=1 \
      "$@" "$program" "$script"
  else
    env TREVIK_INI="$scratch/trevik.ini" VELLUMAT_WIN_INI="$scratch/win.ini" TMPDIR="$scratch" \
      SHOTS="$shots" DATA_PATH="$src/data" LAUNCH_LOG="$scratch/launch.log" G_DEBUG=fatal-criticals \
      "$@" "$(dirname "$0")/../platform/screen/run-under-xvfb.sh" "$program" --screen "$script"
  fi
  code=$?
  check_launches "$scratch/launch.log" "$mode" || code=1
  locked=""
  [ ! -f "$scratch/vmres.log" ] || locked=$(cat "$scratch/vmres.log")
  rm -rf "$scratch"
  [ $code -eq 0 ] || { echo "the $mode run answered $code"; exit 1; }
  [ -z "$locked" ] || { echo "the $mode run stopped the engine with locked objects:"; echo "$locked"; exit 1; }
}

before=$(cd "$src" && find . -type f | sort | xargs md5sum)
status=0
run headless "$artifacts/$name-fixed"
for golden in "$goldens"/*.png; do
  [ -f "$golden" ] || continue
  shot="$artifacts/$name-fixed/$(basename "$golden")"
  "$same_pixels" "$shot" "$golden" || { echo "FAIL: $shot differs from $golden"; status=1; }
done
for shot in "$artifacts/$name-fixed"/*.png; do
  [ -f "$goldens/$(basename "$shot")" ] || { echo "FAIL: $shot has no golden"; status=1; }
done
run screen "$artifacts/$name"
after=$(cd "$src" && find . -type f | sort | xargs md5sum)
[ "$before" = "$after" ] || { echo "the runs changed files under $src"; exit 1; }
echo "The $name scenario in the real fonts, for a person to look at: $artifacts/$name"
exit $status
