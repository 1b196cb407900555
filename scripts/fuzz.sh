#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and the address and undefined-behaviour
# sanitizers, writes their seed inputs and runs each harness for a while.
#
# Usage: scripts/fuzz.sh [seconds per harness, default 900] [harness ...]
#   harnesses: bmp_reader (Windows bitmap reader), landscape (JPEG landscape loader),
#              save (load, convert and save over a fuzzed strip); default all three
# Environment: VK_FUZZ_BUILD  build folder (default build/fuzz); the corpora grow in
#                             <build>/corpus/<harness>, findings land in <build>/findings
#              VK_FUZZ_PARALLEL  harnesses run at the same time (default 1)
#              JOBS              compile jobs (default: number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(bmp_reader landscape save)
build=${VK_FUZZ_BUILD:-build/fuzz}
parallel=${VK_FUZZ_PARALLEL:-1}

bash scripts/install-deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVK_BUILD_FUZZ=ON -DVK_BUILD_GUI=OFF -DVK_BUILD_TESTS=OFF >/dev/null
targets=(vk_fuzz_seeds)
for h in "${harnesses[@]}"; do targets+=("${h}_fuzzer"); done
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]}"

rm -rf "$build/seeds"
"$build/fuzz/vk_fuzz_seeds" "$build/seeds"
mkdir -p "$build/findings"

seeds_of() {
  case "$1" in
    bmp_reader) echo "$build/seeds/bmp $build/seeds/strip" ;;
    landscape) echo "$build/seeds/jpeg" ;;
    save) echo "$build/seeds/strip" ;;
    *) echo "unknown harness: $1" >&2; exit 2 ;;
  esac
}

run() {
  local h=$1 log="$build/findings/$1.log"
  mkdir -p "$build/corpus/$h"
  # Bitmap inputs may grow past the reader's first read of 4 KiB, so that rows are read from
  # the file in parts; the other inputs keep libFuzzer's default length.
  local more=()
  [ "$h" = bmp_reader ] && more=(-max_len=16384)
  # shellcheck disable=SC2046
  if "$build/fuzz/${h}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 "${more[@]}" \
      -print_final_stats=1 -artifact_prefix="$build/findings/$h-" \
      "$build/corpus/$h" $(seeds_of "$h") >"$log" 2>&1; then
    echo "$h: no finding, $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*') executions in ${seconds} s"
  else
    echo "$h: FINDING, see $log and $build/findings/$h-*"
    return 1
  fi
}

status=0
pids=()
for h in "${harnesses[@]}"; do
  run "$h" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
