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
source "$(dirname "$0")/../support/olad_peer.sh"
source "$(dirname "$0")/../support/netns_pair.sh"

cleanup() {
    stop_olad
    delete_netns_pair "$NS_OURS" "$NS_PEER"
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$WORK/olad.log" ] && { echo "--- olad log (tail)"; tail -20 "$WORK/olad.log"; }
    [ -f "$WORK/probe.out" ] && { echo "--- probe output"; cat "$WORK/probe.out"; }
    exit 1
}

make_netns_pair "$NS_OURS" "$NS_PEER" vart0 vart1 "$OURS" "$PEER" "$WORK" || exit $?

start_olad "$NS_PEER" "$PEER" "$SUBNET" "$WORK" || fail "olad"
olad_patch_input "$NS_PEER" "$PORT_ADDRESS" || fail "patch"
dmx_values() { olad_dmx_values "$NS_PEER" "$PORT_ADDRESS"; }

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
