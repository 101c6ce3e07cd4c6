#!/usr/bin/env bash
# I/O mode 2 against a real sound server: starts a private PulseAudio daemon (a null
# sink "testsink" and the capture source "testmic" that carries what the sink plays),
# plays a known tone into it, and runs the tests of the given binary one by one:
# endpoints, capture level, source volume and mute, the test-noise output, and
# finally a killed server. Usage: pulse_core_audio_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
for tool in pulseaudio pactl paplay sox; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)"; exit 1; }
done

WORK=$(mktemp -d /tmp/orbalen-pulse-ca.XXXXXX)
export XDG_RUNTIME_DIR="$WORK/runtime"
export HOME="$WORK/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER PULSE_COOKIE PULSE_SOURCE PULSE_SINK

PA_PID=""
PLAY_PID=""
cleanup() {
  if [ -n "$PLAY_PID" ]; then kill "$PLAY_PID" 2>/dev/null || true; wait "$PLAY_PID" 2>/dev/null || true; fi
  if [ -n "$PA_PID" ] && kill -0 "$PA_PID" 2>/dev/null; then
    pactl exit 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$PA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$PA_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
  --log-target="file:$WORK/pulse.log" \
  --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=testsink rate=48000" \
  --load="module-remap-source master=testsink.monitor source_name=testmic"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null
PA_PID=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
pactl set-default-source testmic
pactl set-default-sink testsink

# A 1000 Hz sine with the peak at -20 dBFS, undithered so its level is exact.
LEVEL_DB=-20
sox -n -D -r 48000 -c 2 -b 16 "$WORK/tone.wav" synth 120 sine 1000 vol "${LEVEL_DB}dB"

export ORBALEN_PULSE_CA_E2E=1 ORBALEN_PULSE_LEVEL_DB=$LEVEL_DB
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
    [ -f "$WORK/pulse.log" ] && tail -20 "$WORK/pulse.log"
    exit 1
  fi
}

run_one 'PulseFixture.EndpointsAreTheSourcesAndSinksWithTheirSharedFormats'
paplay -d testsink "$WORK/tone.wav" &
PLAY_PID=$!
run_one 'PulseFixture.CapturedToneArrivesAtItsLevel'
run_one 'PulseFixture.SourceVolumeAndMuteAreReadAndReported'
kill "$PLAY_PID" 2>/dev/null || true
wait "$PLAY_PID" 2>/dev/null || true
PLAY_PID=""
run_one 'PulseFixture.TestNoiseOutputComesBackAtItsLevel'
ORBALEN_PULSE_PID=$PA_PID run_one 'PulseFixture.KilledServerIsReportedAsALostDevice'
for _ in $(seq 50); do kill -0 "$PA_PID" 2>/dev/null || break; sleep 0.1; done
echo "all PulseAudio Core Audio tests passed"
