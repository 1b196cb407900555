#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suite; makes the Debian package
# from that build, installs it, checks the installed programs and files and purges it again
# (tests/package/install_test.sh, as root or through sudo); then builds the suite
# a second time with the address and undefined-behaviour sanitizers and runs it again, where
# any report (memory error, leak, undefined behaviour) fails the test that made it; last it
# cross-builds what builds for Windows so far and runs its tests under Wine (scripts/windows.sh,
# docs/windows.md). A test that runs longer than ten minutes fails instead of holding up the run.
# Environment: VK_BUILD_ROOT  folder of the build trees (default build)
#              JOBS           compile and test jobs (default: number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
root=${VK_BUILD_ROOT:-build}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$root/test" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/test" -j"$jobs"
ctest --test-dir "$root/test" --output-on-failure --timeout 600 -j"$jobs"

# The Debian package, made from the same tree, installed for real and purged again.
deb=$(VK_PACKAGE_BUILD="$root/test" VK_PACKAGE_DIR="$root" JOBS="$jobs" bash scripts/package.sh | tail -n 1)
bash tests/package/install_test.sh "$root/test" "$deb"

cmake -S . -B "$root/sanitize" -DCMAKE_BUILD_TYPE=Debug -DVK_SANITIZE=ON >/dev/null
cmake --build "$root/sanitize" -j"$jobs"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$root/sanitize" --output-on-failure --timeout 600 -j"$jobs"

# The Windows build under Wine, in a build tree of its own beside the two above.
VK_BUILD_ROOT="$root" JOBS="$jobs" bash scripts/windows.sh
