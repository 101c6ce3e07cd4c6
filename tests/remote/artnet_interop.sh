#!/usr/bin/env bash
# The Art-Net node against a real peer (olad with only its Art-Net plugin), each in
# a network namespace of its own, joined by a veth pair. No Art-Net datagram can
# leave these namespaces: they have no other link and no route. olad runs only inside
# its namespace, under its own user, with a configuration made here.
#
# Usage: artnet_interop.sh PATH_TO_orbalen_artnet_probe
# Exit 77 (skipped) only when network namespaces cannot be made on this machine.
set -uo pipefail

PROBE=${1:?probe executable}
SUBNET=1
UNIVERSE=5
PORT_ADDRESS=$((SUBNET * 16 + UNIVERSE))
OURS=10.213.7.1
PEER=10.213.7.2

NS_OURS=orbart$$a
NS_PEER=orbart$$b
WORK=$(mktemp -d)
chmod 711 "$WORK" # olad's own user reads its configuration below
OLAD_PID=""

cleanup() {
    if [ -n "$OLAD_PID" ]; then
        kill "$OLAD_PID" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$OLAD_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$OLAD_PID" 2>/dev/null
    fi
    ip netns del "$NS_OURS" 2>/dev/null
    ip netns del "$NS_PEER" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$WORK/olad.log" ] && { echo "--- olad log (tail)"; tail -20 "$WORK/olad.log"; }
    [ -f "$WORK/probe.out" ] && { echo "--- probe output"; cat "$WORK/probe.out"; }
    exit 1
}

if ! ip netns add "$NS_OURS" 2>"$WORK/netns.err"; then
    echo "SKIP: network namespaces cannot be made here ($(cat "$WORK/netns.err"))"
    exit 77
fi
ip netns add "$NS_PEER" || fail "second namespace"
command -v olad >/dev/null && command -v ola_patch >/dev/null && command -v curl >/dev/null \
    || fail "olad, ola_patch or curl missing: run scripts/setup"

# The pair is made inside the first namespace, so no link ever appears on the host.
ip -n "$NS_OURS" link add vart0 type veth peer name vart1 netns "$NS_PEER" || fail "veth pair"
ip -n "$NS_OURS" addr add "$OURS/24" broadcast + dev vart0
ip -n "$NS_PEER" addr add "$PEER/24" broadcast + dev vart1
for ns in "$NS_OURS" "$NS_PEER"; do ip -n "$ns" link set lo up; done
ip -n "$NS_OURS" link set vart0 up
ip -n "$NS_PEER" link set vart1 up

# olad: every plugin off except Art-Net, which sends no DMX of its own (output_ports = 0).
CONF="$WORK/ola"
mkdir -p "$CONF"
for p in dummy e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc \
         pathport renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
    echo "enabled = false" > "$CONF/ola-$p.conf"
done
cat > "$CONF/ola-artnet.conf" <<CONF
enabled = true
ip = $PEER
output_ports = 0
net = 0
subnet = $SUBNET
always_broadcast = false
use_limited_broadcast = false
use_loopback = false
long_name = Interop peer
short_name = Peer
CONF
OLA_USER=olad
id "$OLA_USER" >/dev/null 2>&1 || OLA_USER=nobody
chown -R "$OLA_USER" "$CONF"
ip netns exec "$NS_PEER" setpriv --reuid="$OLA_USER" --regid=nogroup --clear-groups \
    olad -c "$CONF" --http-port 9090 --no-register-with-dns-sd -l 3 >"$WORK/olad.log" 2>&1 &
OLAD_PID=$!

peer() { ip netns exec "$NS_PEER" "$@"; }
dmx_values() { peer curl -sf "http://127.0.0.1:9090/get_dmx?u=$PORT_ADDRESS" | tr -d ' \n' | sed -n 's/.*"dmx":\[\([0-9,]*\)\].*/\1/p'; }

ready=0
for _ in $(seq 100); do
    if peer curl -sf http://127.0.0.1:9090/debug >/dev/null 2>&1 && peer ola_dev_info 2>/dev/null | grep -q 'ArtNet'; then
        ready=1; break
    fi
    kill -0 "$OLAD_PID" 2>/dev/null || fail "olad ended"
    sleep 0.2
done
[ $ready = 1 ] || fail "olad did not come up"
peer ola_dev_info | grep '^Device' | grep -v ': ArtNet' && fail "olad runs devices other than Art-Net"
[ -f "$CONF/ola-artnet.conf" ] && grep -q "^ip = $PEER" "$CONF/ola-artnet.conf" || fail "olad did not take its configuration"
for f in "$CONF"/ola-*.conf; do
    case "$f" in */ola-artnet.conf|*/ola-server.conf) continue ;; esac
    grep -q '^enabled = true' "$f" && fail "plugin enabled in $f"
done

DEVICE=$(peer ola_dev_info | sed -n 's/^Device \([0-9]*\): ArtNet.*/\1/p' | head -1)
[ -n "$DEVICE" ] || fail "no Art-Net device in olad"
peer ola_patch -d "$DEVICE" -p 0 -i -u "$PORT_ADDRESS" || fail "patch"

EXPECTED=$(awk 'BEGIN { for (i = 0; i < 512; i++) printf "%s%d", (i ? "," : ""), (i * 7 + 3) % 256 }')
ZEROS=$(awk 'BEGIN { for (i = 0; i < 512; i++) printf "%s0", (i ? "," : "") }')

ip netns exec "$NS_OURS" "$PROBE" "$PEER" "$SUBNET" "$UNIVERSE" 5 >"$WORK/probe.out" 2>&1 &
PROBE_PID=$!

seen=0
for _ in $(seq 40); do
    [ "$(dmx_values)" = "$EXPECTED" ] && { seen=1; break; }
    sleep 0.1
done
wait "$PROBE_PID" || fail "probe exit code $?"
[ $seen = 1 ] || fail "olad never showed the scene; last: $(dmx_values | cut -c1-120)"

# Stopping sends one all-zero frame.
last=""
for _ in $(seq 20); do
    last=$(dmx_values)
    [ "$last" = "$ZEROS" ] && break
    sleep 0.1
done
[ "$last" = "$ZEROS" ] || fail "no all-zero frame after the stop; last: $(echo "$last" | cut -c1-120)"

# The discovery list holds olad's patched output port after our polls.
grep -q "^STATUS ArtNet: $PEER\$" "$WORK/probe.out" || fail "status line"
grep -q "^DEVICE Interop peer • $PEER • $PORT_ADDRESS\$" "$WORK/probe.out" || fail "olad not in the device list"
echo "PASS: scene, final frame and discovery checked against olad"
cat "$WORK/probe.out"
exit 0
