# Sourced by the Art-Net tests: olad as the peer node inside a network namespace the
# test made, with only its Art-Net plugin, under its own user, with a configuration
# made here. Its own Art-Net port sends no DMX (output_ports = 0); an input port
# patched to a universe takes what our node sends there and announces it in the
# peer's poll replies.
#
#   start_olad NS PEER_IP SUBNET WORK   olad in NS (sets OLAD_PID), its log in WORK/olad.log
#   olad_patch_input NS PORT_ADDRESS    the peer's input port on that port address
#   olad_dmx_values NS PORT_ADDRESS     the channel values olad holds there, comma-separated
#   stop_olad                           ends olad by its pid

OLAD_PID=""

start_olad() {
    local ns=$1 peer=$2 subnet=$3 work=$4
    command -v olad >/dev/null && command -v ola_patch >/dev/null && command -v curl >/dev/null \
        || { echo "olad, ola_patch or curl missing: run scripts/setup"; return 1; }
    chmod 711 "$work" # olad's own user reads its configuration below
    local conf="$work/ola"
    mkdir -p "$conf"
    local p
    for p in dummy e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc \
             pathport renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
        echo "enabled = false" > "$conf/ola-$p.conf"
    done
    cat > "$conf/ola-artnet.conf" <<CONF
enabled = true
ip = $peer
output_ports = 0
net = 0
subnet = $subnet
always_broadcast = false
use_limited_broadcast = false
use_loopback = false
long_name = Interop peer
short_name = Peer
CONF
    local user=olad
    id "$user" >/dev/null 2>&1 || user=nobody
    chown -R "$user" "$conf"
    ip netns exec "$ns" setpriv --reuid="$user" --regid=nogroup --clear-groups \
        olad -c "$conf" --http-port 9090 --no-register-with-dns-sd -l 3 >"$work/olad.log" 2>&1 &
    OLAD_PID=$!

    local ready=0
    for _ in $(seq 100); do
        if ip netns exec "$ns" curl -sf http://127.0.0.1:9090/debug >/dev/null 2>&1 \
            && ip netns exec "$ns" ola_dev_info 2>/dev/null | grep -q 'ArtNet'; then
            ready=1; break
        fi
        kill -0 "$OLAD_PID" 2>/dev/null || { echo "olad ended"; return 1; }
        sleep 0.2
    done
    [ $ready = 1 ] || { echo "olad did not come up"; return 1; }
    ip netns exec "$ns" ola_dev_info | grep '^Device' | grep -v ': ArtNet' && { echo "olad runs devices other than Art-Net"; return 1; }
    grep -q "^ip = $peer" "$conf/ola-artnet.conf" || { echo "olad did not take its configuration"; return 1; }
    local f
    for f in "$conf"/ola-*.conf; do
        case "$f" in */ola-artnet.conf|*/ola-server.conf) continue ;; esac
        grep -q '^enabled = true' "$f" && { echo "plugin enabled in $f"; return 1; }
    done
    return 0
}

olad_patch_input() {
    local ns=$1 port_address=$2 device
    device=$(ip netns exec "$ns" ola_dev_info | sed -n 's/^Device \([0-9]*\): ArtNet.*/\1/p' | head -1)
    [ -n "$device" ] || { echo "no Art-Net device in olad"; return 1; }
    ip netns exec "$ns" ola_patch -d "$device" -p 0 -i -u "$port_address"
}

olad_dmx_values() {
    ip netns exec "$1" curl -sf "http://127.0.0.1:9090/get_dmx?u=$2" | tr -d ' \n' \
        | sed -n 's/.*"dmx":\[\([0-9,]*\)\].*/\1/p'
}

stop_olad() {
    [ -n "$OLAD_PID" ] || return 0
    kill "$OLAD_PID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$OLAD_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$OLAD_PID" 2>/dev/null
    OLAD_PID=""
}
