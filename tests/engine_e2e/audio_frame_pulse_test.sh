#!/usr/bin/env bash
# The audio input frame against a real sound server: a known tone is played into a
# private PulseAudio daemon and captured by the frame through ALSA's pulse device into
# the sample rings; then the test noise goes out and comes back the same way; finally
# the server is killed under a running capture. Usage: audio_frame_pulse_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
source "$(dirname "$0")/../support/pulse_server.sh"

# A 1000 Hz sine with the peak at -20 dBFS, undithered so its level is exact.
LEVEL_DB=-20
sox -n -D -r 48000 -c 2 -b 16 "$WORK/tone.wav" synth 60 sine 1000 vol "${LEVEL_DB}dB"
export ORBALEN_PULSE_E2E=1 ORBALEN_PULSE_LEVEL_DB=$LEVEL_DB

paplay -d testsink "$WORK/tone.wav" &
PLAY_PID=$!
run_one "$BIN" 'AudioFramePulse.CapturedToneHasThePlayedLevel'
kill "$PLAY_PID" 2>/dev/null || true
wait "$PLAY_PID" 2>/dev/null || true
PLAY_PID=""

run_one "$BIN" 'AudioFramePulse.TestNoiseComesBackAtItsLevel'

ORBALEN_PULSE_PID=$PA_PID run_one "$BIN" 'AudioFramePulse.KilledServerTripsTheWatchdog'
for _ in $(seq 50); do kill -0 "$PA_PID" 2>/dev/null || break; sleep 0.1; done
echo "all audio frame PulseAudio tests passed"
