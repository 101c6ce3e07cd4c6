# Sourced by the test scripts that need a JACK server: a private server (dummy driver,
# 48000 Hz, period 1024) under a server name of its own, so parallel tests and a
# user's server never meet. Sets WORK, HOME, XDG_RUNTIME_DIR, JACK_DEFAULT_SERVER and
# JACK_PID; start_jack_tone starts the tone client (TONE_PID); both end on exit. The end
# leaves nothing of theirs in /dev/shm: a client or server that was killed (as the tests
# do on purpose) leaves its semaphores and sockets there, and the first server of the
# machine leaves the server registry.

for tool in jackd jack_wait jack_bufsize; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)"; exit 1; }
done

WORK=$(mktemp -d /tmp/orbalen-jack.XXXXXX)
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export JACK_DEFAULT_SERVER="orbalen-test-$$-$RANDOM"
export JACK_NO_AUDIO_RESERVATION=1
unset ORBALEN_VIRTUAL_AUDIO

JACK_PID=""
TONE_PID=""
JACK_SHM=/dev/shm
JACK_REGISTRY_WAS_THERE=1
[ -e "$JACK_SHM/jack-shm-registry" ] || JACK_REGISTRY_WAS_THERE=0
jack_cleanup() {
  if [ -n "$TONE_PID" ]; then kill "$TONE_PID" 2>/dev/null || true; wait "$TONE_PID" 2>/dev/null || true; fi
  if [ -n "$JACK_PID" ] && kill -0 "$JACK_PID" 2>/dev/null; then
    kill "$JACK_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$JACK_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$JACK_PID" 2>/dev/null || true
  fi
  # Semaphores "jack_sem.<uid>_<server>_<client>", sockets "jack_<server>_<n>_<n>".
  rm -f "$JACK_SHM/jack_sem.$(id -u)_${JACK_DEFAULT_SERVER}_"* "$JACK_SHM/jack_${JACK_DEFAULT_SERVER}_"*
  # The registry and the shared memory it lists serve every JACK server of the machine:
  # they go only when this server made the registry and no server is left to use them.
  if [ "$JACK_REGISTRY_WAS_THERE" = 0 ] && ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
    rm -rf "$JACK_SHM/jack-shm-registry" "$JACK_SHM/jack-$(id -u)-"* "$JACK_SHM/jack_db-$(id -u)"
  fi
  rm -rf "$WORK"
}
trap jack_cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$WORK/jackd.log" 2>&1 &
JACK_PID=$!
jack_wait -w -t 10 >/dev/null || { cat "$WORK/jackd.log"; echo "JACK server did not start"; exit 1; }

# start_jack_tone TONE_BINARY LEVEL_DB: a client that plays a 1000 Hz sine at LEVEL_DB
# into every input port of ours.
start_jack_tone() {
  "$1" 1000 "$2" '^orbalen[^:]*:in_' >"$WORK/tone.log" 2>&1 &
  TONE_PID=$!
}

SERVER_LOGS="$WORK/jackd.log $WORK/tone.log"
source "$(dirname "${BASH_SOURCE[0]}")/server_test.sh"
