#!/usr/bin/env bash
# The operator's first hour on a real screen: a private Xvfb server of 1280 x 800 with
# openbox, then the test binary, which starts the real program there once per language
# and colour layout. With ORBALEN_SHOT_DIR set, the pictures of the screen stay there
# for a person to look at.
# Usage: screen_walk_test.sh PATH_TO_screen_walk_e2e [GTEST_ARGUMENTS...]
# Exit 77 (skipped) when Xvfb or openbox is not installed.
set -uo pipefail

TEST_BIN=${1:?test executable}
shift
WORK=$(mktemp -d)
source "$(dirname "$0")/../support/x_with_openbox.sh"
cleanup() {
    stop_x_with_openbox
    rm -rf "$WORK"
}
trap cleanup EXIT

start_x_with_openbox 1280x800 "$WORK" || exit $?
# The test takes its pictures of the whole screen on the same display.
DISPLAY="$ORBALEN_TEST_X_DISPLAY" QT_QPA_PLATFORM=xcb "$TEST_BIN" "$@"
