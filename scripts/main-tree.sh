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
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_UNITY_BUILD=ON "${COMPILER_CACHE_ARGS[@]}" "$@"
}

# The compiler cache (scripts/compiler-cache) for every tree, where ccache is
# installed (scripts/setup installs it); ORBALEN_NO_COMPILER_CACHE=1 builds without it.
COMPILER_CACHE_ARGS=(-UCMAKE_CXX_COMPILER_LAUNCHER -UCMAKE_C_COMPILER_LAUNCHER)
if [ "${ORBALEN_NO_COMPILER_CACHE:-0}" != 1 ] && command -v ccache >/dev/null; then
  COMPILER_CACHE_ARGS=("-DCMAKE_CXX_COMPILER_LAUNCHER=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/compiler-cache")
  COMPILER_CACHE_ARGS+=("-DCMAKE_C_COMPILER_LAUNCHER=${COMPILER_CACHE_ARGS[0]#*=}")
fi

# What the cache gave a build: `cache_log_start BUILD` before it starts a log of the
# build's own compiles (other builds may share the cache), `cache_report NAME BUILD`
# after it prints the compiles the cache served and those it had to run.
cache_log_start() {
  export CCACHE_STATSLOG="$(cd "$1" && pwd)/compiler-cache.log"
  rm -f "$CCACHE_STATSLOG"
}
cache_report() {
  local log=$2/compiler-cache.log
  unset CCACHE_STATSLOG
  [ -f "$log" ] || return 0
  awk -v name="$1" '/^(direct|preprocessed)_cache_hit$/ { h++ } /^cache_miss$/ { m++ }
    END { printf "scripts/test: %s: the compiler cache served %d compiles, %d were compiled\n", name, h, m }' "$log"
}
