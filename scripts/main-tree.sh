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

# What the cache gave a build: `cache_counts` before it, `cache_report NAME COUNTS`
# after it prints the compiles it served and those it had to run.
cache_counts() {
  command -v ccache >/dev/null || return 0
  ccache --print-stats 2>/dev/null |
    awk '$1 ~ /^(direct_cache_hit|preprocessed_cache_hit)$/ { h += $2 } $1 == "cache_miss" { m = $2 }
         END { print h + 0, m + 0 }'
}
cache_report() {
  local name=$1 before=$2 after
  [ -n "$before" ] || return 0
  after=$(cache_counts)
  set -- $before $after
  echo "scripts/test: $name: the compiler cache served $(( $3 - $1 )) compiles, $(( $4 - $2 )) were compiled"
}
