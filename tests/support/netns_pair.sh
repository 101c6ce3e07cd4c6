# Sourced by the network tests: two network namespaces joined by a veth pair, one
# address (/24) at each end, loopback up. The pair is made inside the first
# namespace, so no link ever appears on the host, and neither namespace has another
# link: nothing sent there can leave them.
#
#   make_netns_pair NS_A NS_B IF_A IF_B ADDR_A ADDR_B WORK
#       returns 77 (skip) when namespaces cannot be made on this machine (they need
#       root), 1 when anything else fails or when the run requires the tests that
#       need root (ORBALEN_REQUIRE_ROOT_TESTS=1, as CI sets); either way it says why
#   delete_netns_pair NS_A NS_B

make_netns_pair() {
    local nsa=$1 nsb=$2 ifa=$3 ifb=$4 a=$5 b=$6 work=$7 ns
    if ! ip netns add "$nsa" 2>"$work/netns.err"; then
        if [ "${ORBALEN_REQUIRE_ROOT_TESTS:-0}" = "1" ]; then
            echo "FAIL: network namespaces cannot be made here ($(cat "$work/netns.err")), and this run" \
                "requires the tests that need root (ORBALEN_REQUIRE_ROOT_TESTS=1)"
            return 1
        fi
        echo "SKIP: network namespaces cannot be made here ($(cat "$work/netns.err"))"
        return 77
    fi
    ip netns add "$nsb" || { echo "FAIL: second namespace"; return 1; }
    ip -n "$nsa" link add "$ifa" type veth peer name "$ifb" netns "$nsb" || { echo "FAIL: veth pair"; return 1; }
    ip -n "$nsa" addr add "$a/24" broadcast + dev "$ifa"
    ip -n "$nsb" addr add "$b/24" broadcast + dev "$ifb"
    for ns in "$nsa" "$nsb"; do ip -n "$ns" link set lo up; done
    ip -n "$nsa" link set "$ifa" up
    ip -n "$nsb" link set "$ifb" up
}

delete_netns_pair() {
    ip netns del "$1" 2>/dev/null
    ip netns del "$2" 2>/dev/null
}
