#!/usr/bin/env bash
# Builds the Debian package szenkonv_<version>_<arch>.deb: installs what is missing, builds a
# Release tree, lets CPack assemble the package from the install rules and checks it with lintian,
# which must report no error and no warning. The package's path is the last line on stdout.
# Environment: VK_PACKAGE_BUILD  the Release build tree (default build/release); an existing tree,
#                                such as the test tree of scripts/test.sh, is built on, not redone
#              VK_PACKAGE_DIR    where the package goes (default build)
#              JOBS              compile jobs (default: number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
build=${VK_PACKAGE_BUILD:-build/release}
out=${VK_PACKAGE_DIR:-build}

# A tree of its own needs no tests; a tree that has them keeps them.
fresh=()
[ -f "$build/CMakeCache.txt" ] || fresh=(-DVK_BUILD_TESTS=OFF)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVK_BUILD_GUI=ON -DVK_SANITIZE=OFF -DVK_HARDEN=ON \
      "${fresh[@]}" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" >&2

staging="$build/cpack"
rm -rf "$staging"
(cd "$build" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
debs=("$staging"/szenkonv_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package.sh: CPack made no single package" >&2; exit 1; }
mkdir -p "$out"
deb="$out/$(basename "${debs[0]}")"
mv -f "${debs[0]}" "$deb"
rm -rf "$staging"

# Informational tags are shown too, so that nothing is hidden; errors and warnings fail.
timeout 600 lintian --info --display-info --fail-on error,warning "$deb" >&2
echo "$deb"
