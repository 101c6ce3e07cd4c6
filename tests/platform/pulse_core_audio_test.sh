#!/usr/bin/env bash
# I/O mode 2 against a real sound server: a private PulseAudio daemon (tests/support/
# pulse_server.sh: a null sink "testsink" and the capture source "testmic" that
# carries what the sink plays), a known tone played into it, and the tests of the
# given binary one by one: endpoints, capture level, source volume and mute, the
# test-noise output, and finally a killed server. Usage: pulse_core_audio_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
source "$(dirname "$0")/../support/pulse_server.sh"
# The layer finds its endpoints through the server's defaults.
unset PULSE_SOURCE PULSE_SINK
pactl set-default-source testmic
pactl set-default-sink testsink

# A 1000 Hz sine with the peak at -20 dBFS, undithered so its level is exact.
LEVEL_DB=-20
sox -n -D -r 48000 -c 2 -b 16 "$WORK/tone.wav" synth 120 sine 1000 vol "${LEVEL_DB}dB"
export ORBALEN_PULSE_CA_E2E=1 ORBALEN_PULSE_LEVEL_DB=$LEVEL_DB

run_one "$BIN" 'PulseFixture.EndpointsAreTheSourcesAndSinksWithTheirSharedFormats'
paplay -d testsink "$WORK/tone.wav" &
PLAY_PID=$!
run_one "$BIN" 'PulseFixture.CapturedToneArrivesAtItsLevel'
run_one "$BIN" 'PulseFixture.SourceVolumeAndMuteAreReadAndReported'
kill "$PLAY_PID" 2>/dev/null || true
wait "$PLAY_PID" 2>/dev/null || true
PLAY_PID=""
run_one "$BIN" 'PulseFixture.TestNoiseOutputComesBackAtItsLevel'
ORBALEN_PULSE_PID=$PA_PID run_one "$BIN" 'PulseFixture.KilledServerIsReportedAsALostDevice'
for _ in $(seq 50); do kill -0 "$PA_PID" 2>/dev/null || break; sleep 0.1; done
echo "all PulseAudio Core Audio tests passed"
