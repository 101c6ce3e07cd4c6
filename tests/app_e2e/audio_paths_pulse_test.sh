#!/usr/bin/env bash
# The program's PulseAudio input (I/O mode 2) against a private PulseAudio daemon: a
# known tone is played into the null sink whose capture source the stored settings
# name; then the test noise goes out on the stored sink and comes back.
# Usage: audio_paths_pulse_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
source "$(dirname "$0")/../support/pulse_server.sh"
# The program finds its endpoints by the stored ids, not through the defaults.
unset PULSE_SOURCE PULSE_SINK

# A 1000 Hz sine with the peak at -20 dBFS, undithered so its level is exact.
LEVEL_DB=-20
sox -n -D -r 48000 -c 2 -b 16 "$WORK/tone.wav" synth 60 sine 1000 vol "${LEVEL_DB}dB"
export ORBALEN_PATHS_PULSE_E2E=1 ORBALEN_PATHS_LEVEL_DB=$LEVEL_DB

paplay -d testsink "$WORK/tone.wav" &
PLAY_PID=$!
run_one "$BIN" 'AudioPathsPulse.StoredEndpointCapturesThePlayedToneIntoTheRings'
kill "$PLAY_PID" 2>/dev/null || true
wait "$PLAY_PID" 2>/dev/null || true
PLAY_PID=""

run_one "$BIN" 'AudioPathsPulse.TestNoiseGoesToTheStoredSinkAndComesBackAtItsLevel'
echo "all PulseAudio input path tests passed"
