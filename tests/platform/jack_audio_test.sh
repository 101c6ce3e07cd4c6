#!/usr/bin/env bash
# The ASIO path against a real JACK server: a private server (tests/support/
# jack_server.sh), a tone client that plays a 1000 Hz sine into every input port of
# ours, and the tests of the given binary. Finally a test stops the server under a
# running input. Usage: jack_audio_test.sh TEST_BINARY TONE_BINARY
set -euo pipefail

BIN=$1
TONE=$2
source "$(dirname "$0")/../support/jack_server.sh"

LEVEL_DB=-20
start_jack_tone "$TONE" "$LEVEL_DB"
export ORBALEN_JACK_E2E=1 ORBALEN_JACK_LEVEL_DB=$LEVEL_DB

run_one "$BIN" 'JackFixture.TheRunningServerIsListedWithItsPortsPeriodAndRate'
run_one "$BIN" 'JackFixture.ToneOfTheSecondClientArrivesAtItsLevel'
run_one "$BIN" 'JackFixture.ChangedPeriodAsksForARestartThatPicksUpTheNewSize'
ORBALEN_JACK_PID=$JACK_PID run_one "$BIN" 'JackFixture.StoppedServerIsReportedAsALostDevice'
for _ in $(seq 50); do kill -0 "$JACK_PID" 2>/dev/null || break; sleep 0.1; done
echo "all JACK tests passed"
