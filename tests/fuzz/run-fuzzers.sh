#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (cmake -DORBALEN_FUZZ=ON, target `fuzzers`),
# each from its kept seeds in tests/fuzz/corpus/<target>, copied to a temporary
# working corpus so the repository stays as it is, with its dictionary
# tests/fuzz/dictionaries/<target>.dict when there is one (the words and the numbers
# at the caps that a short run would not find by chance). As many targets run at once
# as there are cores (ORBALEN_FUZZ_JOBS to change that); each runs ORBALEN_FUZZ_SECONDS
# (default 20), the short ones (below) ORBALEN_FUZZ_SECONDS_SMALL (default 10).
# Fails when a target finds a crash, a leak, undefined behaviour, a hang or an input
# that takes longer than ORBALEN_FUZZ_TIMEOUT seconds (default 10; the slowest kept
# seed takes a small part of a second on a busy machine); the input that did it is
# kept in BUILD_DIR/fuzz-findings.
#
# Usage: tests/fuzz/run-fuzzers.sh BUILD_DIR [TARGET ...]   (default: every target
# with a kept corpus)
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [TARGET ...]" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
shift
KEPT=$(cd "$(dirname "$0")/corpus" && pwd)
DICTS=$(cd "$(dirname "$0")/dictionaries" && pwd)
if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for dir in "$KEPT"/*/; do
    TARGETS+=("$(basename "$dir")")
  done
fi
# The short ones: the small file readers (regulations among them), the viewer's and
# the CSV export's targets, whose protocol reader in front has a target of its own,
# and the command reader, which takes many times the inputs of the others in the same
# time.
SMALL=" fuzz_callog_loader fuzz_location_loader fuzz_regulation_reader fuzz_protocol_view fuzz_csv_export fuzz_web_command "
JOBS=${ORBALEN_FUZZ_JOBS:-$(nproc)}
TIMEOUT=${ORBALEN_FUZZ_TIMEOUT:-10}
FINDINGS=$BUILD/fuzz-findings
# The file readers write every input to a file and sync it: in a RAM folder that costs
# no disk wait, which gives them many times the inputs in the same time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  WORK=$(mktemp -d -p /dev/shm orbalen-fuzz.XXXXXX)
else
  WORK=$(mktemp -d)
fi
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$FINDINGS"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

for target in "${TARGETS[@]}"; do
  if [ ! -x "$BUILD/tests/fuzz/$target" ] || [ ! -d "$KEPT/$target" ]; then
    echo "fuzz: $target needs $BUILD/tests/fuzz/$target and $KEPT/$target" >&2
    exit 2
  fi
done

run_one() {
  local target=$1 seconds=$2
  local corpus=$WORK/$target/corpus
  mkdir -p "$corpus" "$WORK/$target/tmp"
  cp -R "$KEPT/$target/." "$corpus"
  local dict=()
  if [ -f "$DICTS/$target.dict" ]; then
    dict=(-dict="$DICTS/$target.dict")
  fi
  # The files a target writes for one input go to its own folder, removed after the run.
  TMPDIR=$WORK/$target/tmp "$BUILD/tests/fuzz/$target" -max_total_time="$seconds" -timeout="$TIMEOUT" \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$FINDINGS/$target-" "$corpus" >"$WORK/$target.log" 2>&1
}

echo "fuzz: ${#TARGETS[@]} targets, up to $JOBS at once"
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n || true
  done
  seconds=${ORBALEN_FUZZ_SECONDS:-20}
  case "$SMALL" in *" $target "*) seconds=${ORBALEN_FUZZ_SECONDS_SMALL:-10} ;; esac
  (
    rc=0
    run_one "$target" "$seconds" || rc=$?
    echo "$rc" >"$WORK/$target.rc"
  ) &
done
wait

# A figure from the end of a target's log (-print_final_stats).
final_stat() { sed -n "s/^stat::$2: *//p" "$WORK/$1.log" | tail -n 1; }

failed=0
for target in "${TARGETS[@]}"; do
  rc=$(cat "$WORK/$target.rc" 2>/dev/null || echo missing)
  if [ "$rc" = 0 ]; then
    echo "fuzz: $target passed ($(final_stat "$target" number_of_executed_units) inputs, $(ls "$WORK/$target/corpus" | wc -l)" \
      "in its corpus, $(final_stat "$target" peak_rss_mb) MB at the most, the slowest input" \
      "$(final_stat "$target" slowest_unit_time_sec) s)"
  else
    failed=1
    echo "fuzz: $target FAILED (exit $rc); the end of its log:"
    tail -n 120 "$WORK/$target.log"
  fi
done
if [ "$failed" != 0 ]; then
  echo "fuzz: the inputs that failed are in $FINDINGS"
  exit 1
fi
