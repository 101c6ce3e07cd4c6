#!/usr/bin/env bash
# The calibration list window under a window manager: a private Xvfb server of
# 1024 x 600 with openbox, whose margin keeps the bottom 48 pixels out of the work
# area (as a panel would) and which places the list so low that its frame reaches off
# the screen; then the test binary, which starts the real program there.
# Usage: callist_frame_test.sh PATH_TO_callist_frame_e2e
# Exit 77 (skipped) when Xvfb or openbox is not installed.
set -uo pipefail

TEST_BIN=${1:?test executable}
WORK=$(mktemp -d)
source "$(dirname "$0")/../support/x_with_openbox.sh"
cleanup() {
    stop_x_with_openbox
    rm -rf "$WORK"
}
trap cleanup EXIT

cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>48</bottom><left>0</left><right>0</right></margins>
  <applications>
    <!-- The list opens low: its frame reaches into the margin and off the screen. -->
    <application title="Calibration*">
      <position force="no"><x>0</x><y>100</y></position>
    </application>
  </applications>
</openbox_config>
XML
start_x_with_openbox 1024x600 "$WORK" "$WORK/rc.xml" || exit $?

"$TEST_BIN"
