#!/usr/bin/env bash
# The correction wizard in the program's window against a private PulseAudio daemon:
# the program captures testmic and plays its test noise into testsink, which testmic
# carries back. Usage: correction_pulse_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
source "$(dirname "$0")/../support/pulse_server.sh"
# The program finds its endpoints by the stored ids, not through the defaults.
unset PULSE_SOURCE PULSE_SINK
export ORBALEN_CORRECTION_PULSE_E2E=1

run_one "$BIN" 'CorrectionPulse.BuiltInNoiseComesBackEquallyAtBothPlaces'
run_one "$BIN" 'CorrectionPulse.ChangedSinkVolumeDuringThePositionMeasurementStopsIt'
run_one "$BIN" 'CorrectionPulse.ChangedCaptureVolumeCancelsTheWizard'
echo "all correction wizard PulseAudio tests passed"
