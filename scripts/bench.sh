#!/usr/bin/env bash
# Builds the benchmark program (Release) and runs it: the program's heavy operations beside
# floors measured in the same run, ending with the table of median ratios.
#
# Usage: scripts/bench.sh [Google Benchmark options, e.g. --benchmark_filter=convert]
# Environment: VK_BENCH_BUILD  build folder (default build/bench)
#              VK_BENCH_DIR    where the inputs are built (default $TMPDIR or /tmp; a disk,
#                              not a memory file system, so that the writes are real)
#              JOBS            compile jobs (default: number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VK_BENCH_BUILD:-build/bench}
bash scripts/install-deps.sh libbenchmark-dev
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVK_BUILD_BENCH=ON -DVK_BUILD_GUI=OFF -DVK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target vk_bench
exec "$build/bench/vk_bench" --benchmark_color=false "$@"
