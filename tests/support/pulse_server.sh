# Sourced by the test scripts that need a sound server: a private PulseAudio daemon
# with a null sink "testsink" and the capture source "testmic" that carries what the
# sink plays. Sets WORK, XDG_RUNTIME_DIR, HOME and PA_PID; cleans up on exit.

for tool in pulseaudio pactl paplay sox; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)"; exit 1; }
done

WORK=$(mktemp -d /tmp/orbalen-pulse.XXXXXX)
export XDG_RUNTIME_DIR="$WORK/runtime"
export HOME="$WORK/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER PULSE_COOKIE

PA_PID=""
PLAY_PID=""
pulse_cleanup() {
  if [ -n "$PLAY_PID" ]; then kill "$PLAY_PID" 2>/dev/null || true; wait "$PLAY_PID" 2>/dev/null || true; fi
  if [ -n "$PA_PID" ] && kill -0 "$PA_PID" 2>/dev/null; then
    pactl exit 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$PA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$PA_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap pulse_cleanup EXIT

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

export PULSE_SOURCE=testmic PULSE_SINK=testsink
unset ORBALEN_VIRTUAL_AUDIO

# Runs one test of binary $1 and insists that it ran and passed (a skip or a filter
# that matches nothing also ends with status 0). A test that saw the server drop a
# block of what it played, during a measurement it cannot repeat itself, says so
# (tests/support/UnbrokenWindow.h): that is the loaded machine's, not the program's,
# and it runs again, three times at most.
run_one() {
  local out rc try
  for try in 1 2 3; do
    set +e
    out=$("$1" --gtest_filter="$2" 2>&1)
    rc=$?
    set -e
    echo "$out"
    if [ $rc -ne 0 ] && [ $try -lt 3 ] && grep -q 'the sound server dropped audio during the measurement' <<<"$out"; then
      echo "RETRY: $2 (the sound server dropped audio; try $((try + 1)) of 3)"
      continue
    fi
    break
  done
  if [ $rc -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' <<<"$out" || grep -q '^\[  SKIPPED \]' <<<"$out"; then
    echo "FAILED: $2"
    [ -f "$WORK/pulse.log" ] && tail -n 20 "$WORK/pulse.log"
    exit 1
  fi
}
