#!/bin/bash
# Runs the main-window capture on its own Xvfb server (1280 x 800, 24 bit) once per
# colour layout, then once measuring with the virtual input, each with fresh home,
# settings and runtime folders.
# Skips (77) where Xvfb is not installed.
set -u
prog="$1"
out="$2"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing"; exit 77; }
mkdir -p "$out"
rc=0
for layout in dark light; do
  home=$(mktemp -d)
  mkdir -p "$home/config" "$home/data" "$home/runtime"
  chmod 700 "$home/runtime"
  value=1
  [ "$layout" = light ] && value=0
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$prog" "$value" "$out/mainwindow-$layout.png" || rc=1
  rm -rf "$home"
done
home=$(mktemp -d)
mkdir -p "$home/config" "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
  ORBALEN_VIRTUAL_AUDIO="sine:1000:-20" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" "$prog" 1 "$out/mainwindow-run.png" run || rc=1
rm -rf "$home"
exit $rc
