# Sourced by the scripts that run tests against a sound server of their own
# (pulse_server.sh, jack_server.sh): runs one test of a binary and insists that it ran
# and passed (a skip or a filter that matches nothing also ends with status 0).
# A test may fail for its sound server's moment only where the program itself
# reported the break of its input that spoiled it (tests/support/UnbrokenWindow.h):
# the test then says so in a line of its own, and it runs again, three times at most.
# Every such run again is told in a "RETRY:" line, and every window a test did not
# measure in a "SKIPPED WINDOW:" line, which scripts/test lists at the end.
# SERVER_LOGS names the server's logs, shown when a test fails.

SERVER_LOGS=${SERVER_LOGS:-}

run_one() {
  local out rc try reason
  for try in 1 2 3; do
    set +e
    out=$("$1" --gtest_filter="$2" 2>&1)
    rc=$?
    set -e
    echo "$out"
    reason=$(grep -m1 '^ORBALEN-RETRY:' <<<"$out" | sed 's/^ORBALEN-RETRY: *//' || true)
    if [ $rc -ne 0 ] && [ $try -lt 3 ] && [ -n "$reason" ]; then
      echo "RETRY: $2 ($reason; try $((try + 1)) of 3)"
      continue
    fi
    break
  done
  if [ $rc -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' <<<"$out" || grep -q '^\[  SKIPPED \]' <<<"$out"; then
    echo "FAILED: $2"
    local log
    for log in $SERVER_LOGS; do
      [ -f "$log" ] || continue
      echo "--- $log: the streams that ran dry or overran, then its end"
      grep -E 'underrun of|overrun' "$log" | tail -n 20 || true
      tail -n 20 "$log"
    done
    exit 1
  fi
}
