#!/usr/bin/env bash
# The operator's first hours on a real screen: a private Xvfb server (1280 x 800
# unless another size is given) with openbox, then the test binary, which starts the
# real program there once per language and colour layout. With ORBALEN_SHOT_DIR set,
# the pictures of the screen stay there for a person to look at.
# Usage: screen_walk_test.sh PATH_TO_screen_walk_e2e [WIDTHxHEIGHT [GTEST_FILTER]]
# Exit 77 (skipped) when Xvfb or openbox is not installed.
set -uo pipefail

TEST_BIN=${1:?test executable}
SIZE=${2:-1280x800}
FILTER=${3:-*}
WORK=$(mktemp -d)
source "$(dirname "$0")/../support/x_with_openbox.sh"
cleanup() {
    stop_x_with_openbox
    rm -rf "$WORK"
}
trap cleanup EXIT

start_x_with_openbox "$SIZE" "$WORK" || exit $?
# The test takes its pictures of the whole screen on the same display.
DISPLAY="$ORBALEN_TEST_X_DISPLAY" QT_QPA_PLATFORM=xcb "$TEST_BIN" --gtest_filter="$FILTER"
