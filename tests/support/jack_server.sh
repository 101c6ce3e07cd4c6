# Sourced by the JACK tests: a private JACK server (dummy driver, 48000 Hz, period
# 1024) under a server name of its own, so parallel tests and a user's server never
# meet, and a tone client that plays a sine into every input port of ours. The stop
# leaves nothing of theirs in /dev/shm: a client or server that was killed (as the
# tests do on purpose) leaves its semaphores and sockets there, and the first server
# of the machine leaves the server registry.
#
#   start_jack_server PREFIX WORK   jackd as PREFIX-<pid>-<random> (exports
#                                   JACK_DEFAULT_SERVER, sets JACK_PID), its log in
#                                   WORK/jackd.log; 1 when it does not start
#   start_jack_tone TONE LEVEL_DB WORK
#                                   TONE plays 1000 Hz at LEVEL_DB into our input ports
#                                   (sets TONE_PID), its log in WORK/tone.log
#   stop_jack_server                ends the tone client and the server by their pids
#                                   and removes what they left in /dev/shm

JACK_PID=""
TONE_PID=""
JACK_SHM=/dev/shm
JACK_REGISTRY_WAS_THERE=1

start_jack_server() {
    local prefix=$1 work=$2 tool
    for tool in jackd jack_wait jack_bufsize; do
        command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)"; return 1; }
    done
    export JACK_DEFAULT_SERVER="$prefix-$$-$RANDOM"
    export JACK_NO_AUDIO_RESERVATION=1
    [ -e "$JACK_SHM/jack-shm-registry" ] || JACK_REGISTRY_WAS_THERE=0
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
    JACK_PID=$!
    jack_wait -w -t 10 >/dev/null || { cat "$work/jackd.log"; echo "JACK server did not start"; return 1; }
}

start_jack_tone() {
    local tone=$1 level=$2 work=$3
    "$tone" 1000 "$level" '^orbalen[^:]*:in_' >"$work/tone.log" 2>&1 &
    TONE_PID=$!
}

stop_jack_server() {
    if [ -n "$TONE_PID" ]; then kill "$TONE_PID" 2>/dev/null || true; wait "$TONE_PID" 2>/dev/null || true; fi
    if [ -n "$JACK_PID" ] && kill -0 "$JACK_PID" 2>/dev/null; then
        kill "$JACK_PID" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$JACK_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$JACK_PID" 2>/dev/null || true
    fi
    if [ -n "${JACK_DEFAULT_SERVER:-}" ]; then
        # Semaphores "jack_sem.<uid>_<server>_<client>", sockets "jack_<server>_<n>_<n>".
        rm -f "$JACK_SHM/jack_sem.$(id -u)_${JACK_DEFAULT_SERVER}_"* "$JACK_SHM/jack_${JACK_DEFAULT_SERVER}_"*
    fi
    # The registry and the shared memory it lists serve every JACK server of the
    # machine: they go only when this server made the registry and no server is left
    # that could use them.
    if [ "$JACK_REGISTRY_WAS_THERE" = 0 ] && ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
        rm -rf "$JACK_SHM/jack-shm-registry" "$JACK_SHM/jack-$(id -u)-"* "$JACK_SHM/jack_db-$(id -u)"
    fi
}
