#!/usr/bin/env bash
# Measures the window program on Xvfb (1280 x 1024) with openbox, worked through XTest, or with
# --sway on sway (headless), worked through its seat and wtype, with the benchmark's
# 8000 x 4000 JPEG landscape: the time from Return in the open dialog to the landscape on the
# screen, and the repaint time of each step of a drag (median and worst).
# Usage: scripts/desktop-measure.sh [--sway] [loads, default 5] [drag steps, default 40]
# Environment: VK_MEASURE_BUILD  build folder (default build/measure)
#              TMPDIR            where the scenario is built (default /tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VK_MEASURE_BUILD:-build/measure}
bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVK_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target desktop_measure
exec "$build/desktop_measure" "$@"
