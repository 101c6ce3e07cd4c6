#!/usr/bin/env bash
# The audio layer against a real sound server: a private PulseAudio daemon (tests/
# support/pulse_server.sh: a null sink and the capture source "testmic" that carries
# what the sink plays), a known tone played into it, and the capture tests of the
# given test binary reading it back through ALSA's pulse device. Finally the tests
# kill the server under a running capture. Usage: pulse_audio_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
source "$(dirname "$0")/../support/pulse_server.sh"

# A 1000 Hz sine with the peak at -20 dBFS, undithered so its level is exact.
LEVEL_DB=-20
sox -n -D -r 48000 -c 2 -b 16 "$WORK/tone.wav" synth 60 sine 1000 vol "${LEVEL_DB}dB"
export ORBALEN_PULSE_E2E=1 ORBALEN_PULSE_LEVEL_DB=$LEVEL_DB

paplay -d testsink "$WORK/tone.wav" &
PLAY_PID=$!
run_one "$BIN" 'PulseAudioCapture.CapturedLevelMatchesThePlayedLevel'
kill "$PLAY_PID" 2>/dev/null || true
wait "$PLAY_PID" 2>/dev/null || true
PLAY_PID=""

run_one "$BIN" 'PulseAudioCapture.TestNoiseOutputComesBackAtItsLevel'

ORBALEN_PULSE_PID=$PA_PID run_one "$BIN" 'PulseAudioCapture.KilledServerReportsTheDeviceLost'
for _ in $(seq 50); do kill -0 "$PA_PID" 2>/dev/null || break; sleep 0.1; done
echo "all PulseAudio tests passed"
