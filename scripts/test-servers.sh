# Sourced by scripts/test: starts the servers the tests meet as users do, each on
# loopback or in a folder of its own, and stops them again.
# Every test gets a private runtime folder; servers add what they need here.

TEST_RUNTIME=""

start_test_servers() {
  TEST_RUNTIME=$(mktemp -d /tmp/orbalen-test.XXXXXX)
  export XDG_RUNTIME_DIR="$TEST_RUNTIME/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

stop_test_servers() {
  if [ -n "$TEST_RUNTIME" ] && [ -d "$TEST_RUNTIME" ]; then
    rm -rf "$TEST_RUNTIME"
  fi
}
