# Sourced by scripts/test: after the run, every test that a sound-server script ran
# again and every window a level test did not measure, each with its test and the
# reason the program gave (the lines tests/support/server_test.sh and
# tests/support/UnbrokenWindow.h print), so that a green run shows them too.

list_retries() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk '
    /^[0-9]+\/[0-9]+ Test: / { test = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", test) }
    /^RETRY: / { retries[++r] = test ": " substr($0, 8) }
    /^SKIPPED WINDOW: / { skipped[++s] = test ": " substr($0, 17) }
    END {
      printf "\nTests run again after a break of the input the program reported: %d\n", r
      for (i = 1; i <= r; i++) print "  " retries[i]
      printf "Windows not measured for a break of the input the program reported: %d\n", s
      for (i = 1; i <= s; i++) print "  " skipped[i]
    }' "$log"
}
