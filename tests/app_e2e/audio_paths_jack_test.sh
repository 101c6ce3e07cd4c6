#!/usr/bin/env bash
# The program's JACK input (I/O mode 1) against a private JACK server (dummy driver,
# 48000 Hz, period 1024) under a server name of its own, with a tone client that
# plays a 1000 Hz sine into every input port of ours.
# Usage: audio_paths_jack_test.sh TEST_BINARY TONE_BINARY
set -euo pipefail

BIN=$1
TONE=$2
for tool in jackd jack_wait jack_bufsize; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)"; exit 1; }
done

WORK=$(mktemp -d /tmp/orbalen-jack-paths.XXXXXX)
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A server name of its own, so parallel tests and a user's server never meet.
export JACK_DEFAULT_SERVER="orbalen-paths-$$-$RANDOM"
export JACK_NO_AUDIO_RESERVATION=1
unset ORBALEN_VIRTUAL_AUDIO

JACK_PID=""
TONE_PID=""
cleanup() {
  if [ -n "$TONE_PID" ]; then kill "$TONE_PID" 2>/dev/null || true; wait "$TONE_PID" 2>/dev/null || true; fi
  if [ -n "$JACK_PID" ] && kill -0 "$JACK_PID" 2>/dev/null; then
    kill "$JACK_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$JACK_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$JACK_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$WORK/jackd.log" 2>&1 &
JACK_PID=$!
jack_wait -w -t 10 >/dev/null || { cat "$WORK/jackd.log"; echo "JACK server did not start"; exit 1; }

LEVEL_DB=-20
"$TONE" 1000 "$LEVEL_DB" '^orbalen[^:]*:in_' >"$WORK/tone.log" 2>&1 &
TONE_PID=$!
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
