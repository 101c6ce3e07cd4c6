#!/usr/bin/env bash
# The program's JACK input (I/O mode 1) against a private JACK server (dummy driver,
# 48000 Hz, period 1024) under a server name of its own, with a tone client that
# plays a 1000 Hz sine into every input port of ours.
# Usage: audio_paths_jack_test.sh TEST_BINARY TONE_BINARY
set -euo pipefail

BIN=$1
TONE=$2
WORK=$(mktemp -d /tmp/orbalen-jack-paths.XXXXXX)
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset ORBALEN_VIRTUAL_AUDIO
source "$(dirname "$0")/../support/jack_server.sh"
cleanup() {
  stop_jack_server
  rm -rf "$WORK"
}
trap cleanup EXIT

start_jack_server orbalen-paths "$WORK"
LEVEL_DB=-20
start_jack_tone "$TONE" "$LEVEL_DB" "$WORK"
export ORBALEN_PATHS_JACK_E2E=1 ORBALEN_PATHS_LEVEL_DB=$LEVEL_DB

run_one() {
  local out rc
  set +e
  out=$("$BIN" --gtest_filter="$1" 2>&1)
  rc=$?
  set -e
  echo "$out"
  if [ $rc -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' <<<"$out" || grep -q '^\[  SKIPPED \]' <<<"$out"; then
    echo "FAILED: $1"
    tail -n 20 "$WORK/jackd.log" "$WORK/tone.log"
    exit 1
  fi
}

run_one 'AudioPathsJack.StoredDriverCapturesTheToneOnBothInputs'
run_one 'AudioPathsJack.NewPeriodRestartsTheDeviceThroughTheMainWindow'
echo "all JACK input path tests passed"
