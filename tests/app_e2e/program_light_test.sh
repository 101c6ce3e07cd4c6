#!/usr/bin/env bash
# The real program with its light output on, inside a network namespace whose only
# link (a veth pair) leads to a second namespace where a listening node records every
# Art-Net datagram it receives. No datagram can leave the two namespaces.
#
# Usage: program_light_test.sh PATH_TO_program_light_e2e PATH_TO_orbalen_artnet_probe
# Exit 77 (skipped) only when network namespaces cannot be made on this machine.
set -uo pipefail

TEST_BIN=${1:?test executable}
PROBE=${2:?probe executable}
OURS=10.213.9.1
PEER=10.213.9.2
NS_OURS=orblight$$a
NS_PEER=orblight$$b
WORK=$(mktemp -d)
PEER_PID=""
source "$(dirname "$0")/../support/netns_pair.sh"

cleanup() {
    [ -n "$PEER_PID" ] && kill "$PEER_PID" 2>/dev/null && wait "$PEER_PID" 2>/dev/null
    delete_netns_pair "$NS_OURS" "$NS_PEER"
    rm -rf "$WORK"
}
trap cleanup EXIT

make_netns_pair "$NS_OURS" "$NS_PEER" vlit0 vlit1 "$OURS" "$PEER" "$WORK" || exit $?

ip netns exec "$NS_PEER" "$PROBE" listen >"$WORK/peer.log" 2>&1 &
PEER_PID=$!
for _ in $(seq 50); do grep -q LISTENING "$WORK/peer.log" && break; sleep 0.1; done
grep -q LISTENING "$WORK/peer.log" || { echo "FAIL: the peer does not listen"; cat "$WORK/peer.log"; exit 1; }

ip netns exec "$NS_OURS" env ORBALEN_LIGHT_NODE="$PEER" ORBALEN_LIGHT_OURS="$OURS" \
    ORBALEN_LIGHT_PEER_LOG="$WORK/peer.log" QT_QPA_PLATFORM=offscreen "$TEST_BIN"
rc=$?
[ $rc = 0 ] || { echo "--- peer log (tail)"; tail -30 "$WORK/peer.log"; }
exit $rc
