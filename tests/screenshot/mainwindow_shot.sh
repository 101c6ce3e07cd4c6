#!/bin/bash
# Runs the main-window capture on its own Xvfb server (1280 x 800, 24 bit).
# Skips (77) where Xvfb is not installed.
set -u
prog="$1"
out="$2"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing"; exit 77; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" "$prog" "$out"
