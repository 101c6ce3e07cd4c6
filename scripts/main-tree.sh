# Sourced by scripts/run and scripts/test: the one configuration of the main tree, so
# that the program a newcomer starts and the one the tests run are built alike and a
# later `scripts/test` reuses what `scripts/run` built.
#
# Optimised as the program runs, without debug information: it costs a fifth of the
# build's time, and a failing test says what failed without it (ORBALEN_DEBUG_INFO=1
# adds it for a debugger). Unity batches parse the Qt and test headers once per few
# files instead of once per file.
configure_main_tree() {
  local build=$1
  shift
  local flags="-O2 -DNDEBUG"
  if [ "${ORBALEN_DEBUG_INFO:-0}" = "1" ]; then flags="$flags -g"; fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_UNITY_BUILD=ON "$@"
}
