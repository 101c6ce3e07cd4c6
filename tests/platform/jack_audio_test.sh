#!/usr/bin/env bash
# The ASIO path against a real JACK server: starts a private server (dummy driver,
# 48000 Hz, period 1024) under a server name of its own, a tone client that plays a
# 1000 Hz sine into every input port of ours, and runs the tests of the given binary.
# Finally a test stops the server under a running input.
# Usage: jack_audio_test.sh TEST_BINARY TONE_BINARY
set -euo pipefail

BIN=$1
TONE=$2
WORK=$(mktemp -d /tmp/orbalen-jack.XXXXXX)
export HOME="$WORK/home"
mkdir -p "$HOME"
source "$(dirname "$0")/../support/jack_server.sh"
cleanup() {
  stop_jack_server
  rm -rf "$WORK"
}
trap cleanup EXIT

start_jack_server orbalen-test "$WORK"
LEVEL_DB=-20
start_jack_tone "$TONE" "$LEVEL_DB" "$WORK"

export ORBALEN_JACK_E2E=1 ORBALEN_JACK_LEVEL_DB=$LEVEL_DB
unset ORBALEN_VIRTUAL_AUDIO

run_one() {
  local out
  set +e
  out=$("$BIN" --gtest_filter="$1" 2>&1)
  local rc=$?
  set -e
  echo "$out"
  if [ $rc -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' <<<"$out" || grep -q '^\[  SKIPPED \]' <<<"$out"; then
    echo "FAILED: $1"
    tail -n 20 "$WORK/jackd.log" "$WORK/tone.log"
    exit 1
  fi
}

run_one 'JackFixture.TheRunningServerIsListedWithItsPortsPeriodAndRate'
run_one 'JackFixture.ToneOfTheSecondClientArrivesAtItsLevel'
run_one 'JackFixture.ChangedPeriodAsksForARestartThatPicksUpTheNewSize'
ORBALEN_JACK_PID=$JACK_PID run_one 'JackFixture.StoppedServerIsReportedAsALostDevice'
for _ in $(seq 50); do kill -0 "$JACK_PID" 2>/dev/null || break; sleep 0.1; done
echo "all JACK tests passed"
