#!/usr/bin/env bash
# The program's JACK input (I/O mode 1) against a private JACK server (tests/support/
# jack_server.sh), with a tone client that plays a 1000 Hz sine into every input port
# of ours. Usage: audio_paths_jack_test.sh TEST_BINARY TONE_BINARY
set -euo pipefail

BIN=$1
TONE=$2
source "$(dirname "$0")/../support/jack_server.sh"

LEVEL_DB=-20
start_jack_tone "$TONE" "$LEVEL_DB"
export ORBALEN_PATHS_JACK_E2E=1 ORBALEN_PATHS_LEVEL_DB=$LEVEL_DB

run_one "$BIN" 'AudioPathsJack.StoredDriverCapturesTheToneOnBothInputs'
run_one "$BIN" 'AudioPathsJack.NewPeriodRestartsTheDeviceThroughTheMainWindow'
echo "all JACK input path tests passed"
