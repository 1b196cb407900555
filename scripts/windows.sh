#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows under build/windows and runs its Windows tests
# under Wine:
#   1. installs the Debian packages that are missing (mingw-w64, Wine, NASM, NSIS, and the X
#      server, window manager and X tools of the window's test);
#   2. builds libjpeg-turbo (static, with its SIMD code) from Debian's own source package, of
#      the version the Linux build uses, and GoogleTest from /usr/src/googletest, for Windows;
#   3. makes a Wine prefix;
#   4. configures build/windows with cmake/WindowsToolchain.cmake, builds it (the programs and
#      the installer build/windows/szenkonv-setup-<version>.exe) and runs ctest there, each test
#      program under Wine. The Linux build tree build/test of the same run (scripts/test.sh makes
#      it first) is what the Windows batch program and the window are compared with, byte for
#      byte.
# What steps 2 and 3 make is kept in a cache outside the source tree, in one folder per version
# of what it was made from, so that a second run starts at step 4. Each step's time goes to
# stderr, and a table of them at the end.
# Environment: VK_WINDOWS_CACHE  the cache (default /var/cache/szenkonv-windows as root,
#                                  ~/.cache/szenkonv-windows otherwise)
#              VK_BUILD_ROOT     folder of the build trees (default build)
#              JOBS              compile and test jobs (default: number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD
root=${VK_BUILD_ROOT:-build}
jobs=${JOBS:-$(nproc)}
if [ "$(id -u)" -eq 0 ]; then
  cache=${VK_WINDOWS_CACHE:-/var/cache/szenkonv-windows}
else
  cache=${VK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/szenkonv-windows}
fi
toolchain=$source_tree/cmake/WindowsToolchain.cmake
# Raise when the way the cached libraries or the prefix are made changes: they are made anew.
recipe=1

timings=()
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%-22s %4d s' "$name" $((SECONDS - start)))")
  echo "windows.sh: $name took $((SECONDS - start)) s" >&2
}

version_of() { dpkg-query -W -f='${Version}' "$1" | tr ':~' '__'; }

# The window's test under Wine needs an X server, a window manager, XTest input (xdotool), the
# X tools that read the window's state (xprop, xwininfo) and its pixels (xwd).
install_packages() {
  bash scripts/install-missing.sh cmake make dpkg-dev googletest libjpeg62-turbo-dev \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 nasm nsis binutils nlohmann-json3-dev \
    xvfb openbox xdotool x11-utils x11-apps
}

# Source packages through lists of the cache's own: the system's Debian entries with the type
# deb-src, so that neither the system's sources nor its package lists change.
apt_sources() {
  local dir=$cache/apt
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$dir/sources.list.d/debian-src.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb[ \t]/deb-src /p' /etc/apt/sources.list >"$dir/sources.list.d/debian-src.list"
  fi
  apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/sources.list.d"
               -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache")
  apt-get "${apt_private[@]}" update -qq
}

# Makes the folder $1 by running the rest of the arguments with $1.new as their first argument,
# unless it is there already; an interrupted run leaves only the .new folder, made again next time.
cached() {
  local dest=$1
  shift
  if [ -d "$dest" ]; then
    echo "windows.sh: cached: $dest" >&2
    return
  fi
  rm -rf "$dest.new" "$dest.work"
  "$@" "$dest.new"
  mv "$dest.new" "$dest"
  rm -rf "$dest.work"
}

cross_cmake() {
  cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# Builds the tree $2 and installs it into $1, for the prefix that $1 becomes.
build_and_install() {
  cmake --build "$2" -j"$jobs" >/dev/null
  cmake --install "$2" --prefix "$1" >/dev/null
}

make_libjpeg() {
  local dest=$1 work=${1%.new}.work version
  version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo)
  apt_sources
  mkdir -p "$work"
  (cd "$work" && apt-get "${apt_private[@]}" source -qq "libjpeg-turbo=$version" >/dev/null)
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*')
  cross_cmake -S "$src" -B "$work/build" -DCMAKE_INSTALL_PREFIX="${dest%.new}" \
    -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
  build_and_install "$dest" "$work/build"
}

make_googletest() {
  local dest=$1 work=${1%.new}.work
  cross_cmake -S /usr/src/googletest -B "$work" -DCMAKE_INSTALL_PREFIX="${dest%.new}" -DBUILD_GMOCK=OFF
  build_and_install "$dest" "$work"
}

make_wine_prefix() {
  # Without mono and gecko, which would ask to be installed; wineboot ends with its wineserver.
  WINEPREFIX=$1 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all timeout 300 wine wineboot --init
  WINEPREFIX=$1 timeout 120 wineserver -w
}

# The window's test compares its files with those of the Linux szenkonv-batch, which
# scripts/test.sh has built in $root/test before.
configure() {
  cross_cmake -S . -B "$root/windows" -DVK_WINDOWS_PREFIX="$jpeg;$gtest" -DVK_WINE_PREFIX="$wine_prefix" \
    -DVK_LINUX_BATCH="$(realpath -m "$root/test/szenkonv-batch")"
}

build() { cmake --build "$root/windows" -j"$jobs"; }

# One wineserver for the builds' test discovery and the tests, with Wine's own background
# processes (services.exe, rpcss.exe ...) started once, their output going nowhere: started
# by the first test program instead, they would hold its output open until the server ends,
# and ctest would wait for them. At the end the server ends them and itself (wineserver -k);
# it is then ended by its pid should it still run.
start_wineserver() {
  WINEPREFIX=$wine_prefix wineserver --foreground --persistent >/dev/null 2>&1 &
  server=$!
  trap stop_wineserver EXIT
  # The server's folder is named by the prefix's device and inode, in a folder under /tmp that
  # Wine names for the user (.wine-<uid>, or a made-up wine-* where that cannot be used).
  local id ready=""
  id=server-$(stat -c %D "$wine_prefix")-$(printf %x "$(stat -c %i "$wine_prefix")")
  for _ in $(seq 300); do
    kill -0 "$server" 2>/dev/null || break
    if [ -n "$(find /tmp -maxdepth 3 -path "*/$id/socket" -type s 2>/dev/null)" ]; then
      ready=1
      break
    fi
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    echo "windows.sh: the wineserver did not start" >&2
    return 1
  fi
  WINEPREFIX=$wine_prefix WINEDEBUG=-all timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
}

stop_wineserver() {
  WINEPREFIX=$wine_prefix timeout 30 wineserver -k 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}

# A failing test runs once more: under Wine a test program now and then does not start at all
# (seen once in some 400 runs: no output, failed after 0.03 s, then passing 100 times in a row).
# A failure that repeats fails the run.
run_tests() { ctest --test-dir "$root/windows" --output-on-failure --no-tests=error --timeout 600 -j"$jobs" --repeat until-pass:2; }

step packages install_packages
mkdir -p "$cache"
# One run at a time makes what the cache lacks.
exec 9>"$cache/.lock"
flock 9
mingw=$(version_of g++-mingw-w64-x86-64-posix)
jpeg=$cache/libjpeg-turbo-$(version_of libjpeg62-turbo)-mingw-$mingw-$recipe
gtest=$cache/googletest-$(version_of googletest)-mingw-$mingw-$recipe
wine_prefix=$cache/wine-$(version_of wine64)-$recipe
step libjpeg-turbo cached "$jpeg" make_libjpeg
step googletest cached "$gtest" make_googletest
step wine-prefix cached "$wine_prefix" make_wine_prefix
exec 9>&-
step wineserver start_wineserver
step configure configure
step build build
step tests run_tests
echo "windows.sh: the installer: $(ls "$root"/windows/szenkonv-setup-*.exe)" >&2

echo "windows.sh: times" >&2
printf '  %s\n' "${timings[@]}" >&2
