#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and compare, when it is missing.
# A package counts as present only when dpkg lists it as installed ("ii").
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  libcairo2-dev libfreetype-dev libfontconfig-dev libgtk-3-dev libsqlite3-dev
  libtiff-dev libjpeg-dev libpng-dev libgif-dev libcups2-dev
  zlib1g-dev  # the PDF writer compresses its page streams
  libharfbuzz-dev  # the PDF writer cuts the faces it embeds down (harfbuzz-subset)
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts (tests/layout/package-fonts.conf.in lists their folders)
  fonts-liberation2 fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  fonts-urw-base35  # faces with CFF outlines (.otf), which the PDF writer embeds differently
  # tests and comparisons (clang builds the fuzzers)
  libxtst-dev  # the screen tests type real keys through the X server
  xvfb xauth poppler-utils opensp sgml-data docbook w3c-sgml-lib libxml2-utils clang
  libclang-rt-dev  # libFuzzer and the sanitizers' runtimes, which clang itself does not pull in
  libsgml-dtdparse-perl man-db linuxdoc-tools
  # the table benchmark's peer
  w3m
  # the picture benchmark's peer: PIL decoding the same files
  python3-pil
  # the print benchmark's peer: RTF from DocBook through the DSSSL print style sheet
  openjade docbook-dsssl
  # a private print server for the CUPS queue test (no printer needed)
  cups-daemon cups-client
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ "$status" == ii* ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "setup.sh: nothing is missing"
  exit 0
fi

echo "setup.sh: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "setup.sh: run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
"${run[@]}" apt-get update
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
