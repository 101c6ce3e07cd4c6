#!/usr/bin/env bash
# The remote display's browser client against the program: each test starts the
# program's services in-process and drives Chromium through a Playwright script. The
# loudest-spot search plays its test noise into a private PulseAudio daemon.
# Usage: web_client_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
command -v node >/dev/null || { echo "missing node (scripts/setup --tests installs it)"; exit 1; }
[ -x /usr/bin/chromium ] || { echo "missing /usr/bin/chromium (scripts/setup --tests installs it)"; exit 1; }
source "$(dirname "$0")/../support/pulse_server.sh"

for t in $("$BIN" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}'); do
  run_one "$BIN" "$t"
done
echo "all web client tests passed"
