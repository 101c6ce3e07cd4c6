# Sourced by the tests that need a real screen: a private Xvfb server on a display
# nobody uses, with openbox as its window manager.
#
#   start_x_with_openbox SIZE WORK [OPENBOX_RC]
#       SIZE as WIDTHxHEIGHT; exports ORBALEN_TEST_X_DISPLAY and sets XPID and WMPID
#       for the caller's cleanup; returns 77 (skip) when Xvfb or openbox is not
#       installed, 1 when the server does not start; either way it says why
#   stop_x_with_openbox

start_x_with_openbox() {
    local size=$1 work=$2 rc=${3:-} display
    command -v Xvfb >/dev/null || { echo "SKIP: Xvfb missing (scripts/setup installs it)"; return 77; }
    command -v openbox >/dev/null || { echo "SKIP: openbox missing (scripts/setup installs it)"; return 77; }
    # Xvfb reports the display number on the descriptor it is given.
    exec 5>"$work/display"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -auth /dev/null >"$work/xvfb.log" 2>&1 &
    XPID=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=$(head -n1 "$work/display")
    [ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
    export ORBALEN_TEST_X_DISPLAY=":$display"

    mkdir -p "$work/home"
    HOME="$work/home" DISPLAY="$ORBALEN_TEST_X_DISPLAY" openbox --sm-disable ${rc:+--config-file "$rc"} \
        >"$work/openbox.log" 2>&1 &
    WMPID=$!
    # The window manager owns the screen once it announces itself.
    for _ in $(seq 100); do
        DISPLAY="$ORBALEN_TEST_X_DISPLAY" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
}

stop_x_with_openbox() {
    [ -n "${WMPID:-}" ] && kill "$WMPID" 2>/dev/null && wait "$WMPID" 2>/dev/null
    [ -n "${XPID:-}" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
}
