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

# At debug level the server names every stream that ran dry ("Implicit underrun of
# '<stream>'"): whether a gap in the captured signal was made by the program's own
# output, by the test's player or by the server itself.
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --log-level=debug --log-time=1 \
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

SERVER_LOGS="$WORK/pulse.log"
source "$(dirname "${BASH_SOURCE[0]}")/server_test.sh"
