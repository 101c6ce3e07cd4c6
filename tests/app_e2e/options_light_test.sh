#!/usr/bin/env bash
# The options dialog's light page with a real Art-Net node answering: the program
# (in-process and the real binary) runs in a network namespace whose only link (a
# veth pair) leads to a second namespace where olad announces one output port and
# takes the light output. A sampler there writes each change of the channel values
# olad holds to the peer log, as "DMX <ch 1> <ch 2> <ch 512>". No datagram can
# leave the two namespaces.
#
# Usage: options_light_test.sh PATH_TO_options_light_e2e [GTEST_ARGS...]
# Exit 77 (skipped) only when network namespaces cannot be made on this machine.
set -uo pipefail

TEST_BIN=${1:?test executable}
shift
SUBNET=1
UNIVERSE=5
PORT_ADDRESS=$((SUBNET * 16 + UNIVERSE))
OURS=10.213.11.1
PEER=10.213.11.2
NS_OURS=orbopt$$a
NS_PEER=orbopt$$b
WORK=$(mktemp -d)
SAMPLER_PID=""
source "$(dirname "$0")/../support/olad_peer.sh"
source "$(dirname "$0")/../support/netns_pair.sh"

cleanup() {
    [ -n "$SAMPLER_PID" ] && kill "$SAMPLER_PID" 2>/dev/null && wait "$SAMPLER_PID" 2>/dev/null
    stop_olad
    delete_netns_pair "$NS_OURS" "$NS_PEER"
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$WORK/olad.log" ] && { echo "--- olad log (tail)"; tail -20 "$WORK/olad.log"; }
    exit 1
}

make_netns_pair "$NS_OURS" "$NS_PEER" vopt0 vopt1 "$OURS" "$PEER" "$WORK" || exit $?
# As on a usual network, the node address of a new light store (a private address
# elsewhere) can be sent to; the packets end at the peer namespace, which forwards
# nothing.
ip -n "$NS_OURS" route add default dev vopt0

start_olad "$NS_PEER" "$PEER" "$SUBNET" "$WORK" || fail "olad"
olad_patch_input "$NS_PEER" "$PORT_ADDRESS" || fail "patch"

touch "$WORK/peer.log"
(
    last=""
    while :; do
        v=$(olad_dmx_values "$NS_PEER" "$PORT_ADDRESS")
        if [ -n "$v" ] && [ "$v" != "$last" ]; then
            echo "$v" | awk -F, '{ print "DMX", $1, $2, $512 }' >> "$WORK/peer.log"
            last=$v
        fi
        sleep 0.1
    done
) &
SAMPLER_PID=$!

ip netns exec "$NS_OURS" env ORBALEN_LIGHT_NODE="$PEER" ORBALEN_LIGHT_OURS="$OURS" \
    ORBALEN_LIGHT_PORT_ADDRESS="$PORT_ADDRESS" ORBALEN_LIGHT_PEER_LOG="$WORK/peer.log" \
    QT_QPA_PLATFORM=offscreen "$TEST_BIN" "$@"
rc=$?
[ $rc = 0 ] || { echo "--- peer log (tail)"; tail -30 "$WORK/peer.log"; }
exit $rc
