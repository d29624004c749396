#!/bin/sh
# Runs a program on a private X server (-a: ctest runs in parallel). Never skips: a missing
# xvfb-run is a failure.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb missing: run the setup script"; exit 1; }
GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
export GDK_BACKEND NO_AT_BRIDGE GSETTINGS_BACKEND
# XVFB_SCREEN: another screen (a test whose windows grow past 1024x768).
exec xvfb-run -a -s "-screen 0 ${XVFB_SCREEN:-1024x768x24}" "$@"
