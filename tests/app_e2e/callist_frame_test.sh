#!/usr/bin/env bash
# The calibration list window under a window manager: a private Xvfb server of
# 1024 x 600 with openbox, whose margin keeps the bottom 48 pixels out of the work
# area (as a panel would) and which places the list so low that its frame reaches off
# the screen; then the test binary, which starts the real program there.
# Usage: callist_frame_test.sh PATH_TO_callist_frame_e2e
# Exit 77 (skipped) when Xvfb or openbox is not installed.
set -uo pipefail

TEST_BIN=${1:?test executable}
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb missing (scripts/setup installs it)"; exit 77; }
command -v openbox >/dev/null || { echo "SKIP: openbox missing (scripts/setup installs it)"; exit 77; }

WORK=$(mktemp -d)
XPID=""
WMPID=""
cleanup() {
    [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null && wait "$WMPID" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display number nobody uses; Xvfb reports it on the descriptor it is given.
exec 5>"$WORK/display"
Xvfb -displayfd 5 -screen 0 1024x600x24 -nolisten tcp -auth /dev/null >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
DISPLAY_NUMBER=$(head -n1 "$WORK/display")
[ -n "$DISPLAY_NUMBER" ] || { echo "Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }
export ORBALEN_TEST_X_DISPLAY=":$DISPLAY_NUMBER"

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
mkdir -p "$WORK/home"
HOME="$WORK/home" DISPLAY="$ORBALEN_TEST_X_DISPLAY" openbox --sm-disable --config-file "$WORK/rc.xml" \
    >"$WORK/openbox.log" 2>&1 &
WMPID=$!
# The window manager owns the screen once it announces itself.
for _ in $(seq 100); do
    DISPLAY="$ORBALEN_TEST_X_DISPLAY" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

"$TEST_BIN"
