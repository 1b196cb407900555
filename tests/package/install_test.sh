#!/usr/bin/env bash
# Installs the Debian package for real, as a user would, and takes it away again:
#   - the package's name, version and dependencies (every library the programs link comes from a
#     package it depends on);
#   - apt-get install --no-install-recommends ./szenkonv_<version>_<arch>.deb;
#   - the open dialog's column heads in German, from a package the package depends on;
#   - the installed programs, with no help from the build tree: --version, and a conversion of
#     both directions whose files equal those of the build tree's program byte for byte;
#   - manual pages, desktop entry, AppStream release, icons, copyright and changelog where the
#     system looks for them;
#   - apt-get purge, after which no file the package installed is left.
# The package is purged on every way out. Needs root (or sudo); refuses to run when szenkonv is
# already installed, so that it never takes away a user's own installation.
# Usage: tests/package/install_test.sh BUILD_TREE PACKAGE.deb
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_TREE PACKAGE.deb" >&2; exit 2; }
build=$(realpath "$1")
deb=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

fail() { echo "install_test: $*" >&2; exit 1; }
installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' szenkonv 2>/dev/null) || return 1
  [ -n "$status" ] && [ "$status" != not-installed ]
}

if installed; then fail "szenkonv is installed already; remove it first (apt-get purge szenkonv)"; fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vk-package.XXXXXX")
cleanup() {
  local status=$?
  if installed; then
    DEBIAN_FRONTEND=noninteractive timeout 300 $sudo apt-get -o DPkg::Lock::Timeout=240 purge -y -qq szenkonv >/dev/null || status=1
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
trap 'echo "install_test: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
trap 'exit 1' INT TERM

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "szenkonv_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = szenkonv ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), project $version"

# Every library either program needs is provided by a package that the package depends on.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for program in szenkonv szenkonv-batch; do
  for library in $(objdump -p "$build/$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !found { print $NF; found = 1 }')
    [ -n "$path" ] || fail "$program needs $library, which the system lacks"
    # dpkg knows a file by the path its package ships, which the merged /usr may hide.
    owner=""
    for candidate in "$path" "$(realpath "$path")" "/usr$path" "${path#/usr}"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | awk -F: 'NR == 1 { print $1 }') && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || fail "no package owns $path ($library of $program)"
    grep -Fxq "$owner" <<<"$depended" || fail "$program needs $library of $owner, not in Depends"
  done
done

# What no library link shows: the toolkit's German texts required, its Wayland platform
# recommended.
grep -Fxq qt6-translations-l10n <<<"$depended" || fail "qt6-translations-l10n not in Depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
tr ',|' '\n\n' <<<"$recommends" | awk '{ print $1 }' | grep -Fxq qt6-wayland || fail "qt6-wayland not recommended: $recommends"

DEBIAN_FRONTEND=noninteractive timeout 600 $sudo apt-get -o DPkg::Lock::Timeout=240 install -y -qq --no-install-recommends "$deb" >/dev/null
installed || fail "apt-get did not install szenkonv"
mapfile -t files < <(dpkg -L szenkonv)
[ ${#files[@]} -gt 0 ] || fail "dpkg lists no files of szenkonv"

# The files a desktop and its user look for.
expected=(/usr/bin/szenkonv /usr/bin/szenkonv-batch
          /usr/share/man/man1/szenkonv.1.gz /usr/share/man/man1/szenkonv-batch.1.gz
          /usr/share/bash-completion/completions/szenkonv-batch
          /usr/share/applications/szenkonv.desktop /usr/share/metainfo/szenkonv.metainfo.xml
          /usr/share/icons/hicolor/scalable/apps/szenkonv.svg /usr/share/pixmaps/szenkonv.xpm
          /usr/share/doc/szenkonv/copyright /usr/share/doc/szenkonv/changelog.gz)
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/szenkonv.png")
done
for page in "$source_dir"/docs/man/de/*.1; do
  [ -e "$page" ] && expected+=("/usr/share/man/de/man1/$(basename "$page").gz")
done
for file in "${expected[@]}"; do
  [ -f "$file" ] || fail "not installed: $file"
done
for file in "${files[@]}"; do
  [ -d "$file" ] && continue
  case $file in
    /usr/bin/*) mode=755 ;;
    *) mode=644 ;;
  esac
  [ "$(stat -c '%a %U %G' "$file")" = "$mode root root" ] || fail "$file: $(stat -c '%a %U %G' "$file")"
done

# Manual pages as man finds them, each a page that renders; the German ones under LANG=de.
for name in szenkonv szenkonv-batch; do
  found=$(LC_ALL=C man -w "$name") || fail "man -w $name found nothing"
  [ "$found" = "/usr/share/man/man1/$name.1.gz" ] || fail "man -w $name: $found"
done
for page in "$source_dir"/docs/man/de/*.1; do
  [ -e "$page" ] || continue
  name=$(basename "$page" .1)
  found=$(LC_ALL=C man -L de -w "$name") || fail "man -L de -w $name found nothing"
  [ "$found" = "/usr/share/man/de/man1/$name.1.gz" ] || fail "German page of $name: man -w gives $found"
done

# bash-completion loads a command's completion from its folder by the command's name.
completion=$(timeout 60 bash -c 'source /usr/share/bash-completion/completions/szenkonv-batch &&
                                complete -p szenkonv-batch') || fail "the installed bash completion does not load"
[[ $completion == "complete -F "*" szenkonv-batch" ]] || fail "the installed bash completion gives: $completion"

timeout 60 desktop-file-validate /usr/share/applications/szenkonv.desktop
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/szenkonv.desktop)
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/szenkonv.desktop)
[ "$(command -v "$exec_name")" = /usr/bin/szenkonv ] || fail "the desktop entry starts $exec_name"
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon in hicolor"
# Each PNG holds the size its folder names: signature, IHDR chunk, width and height.
for size in 16 24 32 48 64 128 256; do
  png="/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  printf -v want '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size"
  [ "$header" = "$want" ] || fail "$png is no $size x $size PNG"
done
grep -Fq "<release version=\"$version\"" /usr/share/metainfo/szenkonv.metainfo.xml || fail "metainfo release is not $version"
zcat /usr/share/doc/szenkonv/changelog.gz | sed -n 1p | grep -Fq "szenkonv ($version)" || fail "changelog does not start at $version"
grep -Fq 'License: all-rights-reserved' /usr/share/doc/szenkonv/copyright || fail "copyright does not reserve all rights"

# The installed programs alone: a bare environment, no build tree on any path.
bare() { env -i PATH=/usr/bin:/bin HOME="$work" timeout 120 "$@"; }

# The open dialog's column heads in German, from a translation file of a package the package
# depends on (installed without recommendations, so the dependency alone brought it).
heads=$(bare env QT_QPA_PLATFORM=offscreen "$build/dialog_heads") || fail "dialog_heads failed"
[ "$(grep -v '^translation: ' <<<"$heads" | paste -sd '|')" = "Name|Größe|Typ|Änderungsdatum" ] ||
  fail "the dialog's column heads: $heads"
translation=$(sed -n 's/^translation: //p' <<<"$heads" | head -n 1)
owner=$(dpkg -S "$translation" 2>/dev/null | awk -F: 'NR == 1 { print $1 }')
grep -Fxq "$owner" <<<"$depended" || fail "the German texts come from ${owner:-no package} ($translation), not a dependency"
[ "$(bare szenkonv-batch --version)" = "szenkonv-batch $version" ] || fail "szenkonv-batch --version: $(bare szenkonv-batch --version)"
[ "$(bare szenkonv --version)" = "szenkonv $version" ] || fail "szenkonv --version: $(bare szenkonv --version)"

# Mask to keyed form, then the results back from keyed to mask form, by the installed program and
# by the build tree's; both must write the same files, byte for byte.
"$build/package_scenarios" "$work/in"
bare szenkonv-batch -q -o "$work/installed-keyed" "$work/in" >/dev/null
timeout 120 "$build/szenkonv-batch" -q -o "$work/built-keyed" "$work/in" >/dev/null
bare szenkonv-batch -q -o "$work/installed-mask" "$work/installed-keyed" >/dev/null
timeout 120 "$build/szenkonv-batch" -q -o "$work/built-mask" "$work/built-keyed" >/dev/null
for pass in keyed mask; do
  (cd "$work/installed-$pass" && find . -type f | sort) >"$work/$pass.installed"
  (cd "$work/built-$pass" && find . -type f | sort) >"$work/$pass.built"
  cmp -s "$work/$pass.installed" "$work/$pass.built" || fail "the $pass pass wrote other files: $(diff "$work/$pass.installed" "$work/$pass.built")"
  while read -r file; do
    cmp "$work/installed-$pass/$file" "$work/built-$pass/$file" || fail "the $pass pass: $file differs"
  done <"$work/$pass.installed"
done
# Each pass wrote a landscape and strips 1 and 3 for both scenarios.
for pass in keyed mask; do
  [ "$(wc -l <"$work/$pass.installed")" -eq 6 ] || fail "the $pass pass wrote $(cat "$work/$pass.installed")"
  [ "$(grep -c '\.qx[13]$' "$work/$pass.installed")" -eq 4 ] || fail "the $pass pass wrote $(cat "$work/$pass.installed")"
done

DEBIAN_FRONTEND=noninteractive timeout 300 $sudo apt-get -o DPkg::Lock::Timeout=240 purge -y -qq szenkonv >/dev/null
if installed; then fail "szenkonv is still installed after the purge"; fi
for file in "${files[@]}" /usr/share/doc/szenkonv; do
  case $file in
    */szenkonv*) ;;
    *) continue ;;  # a folder other packages share, such as /usr/bin
  esac
  if [ -e "$file" ] || [ -L "$file" ]; then fail "left after the purge: $file"; fi
done
echo "install_test: szenkonv $version installed, checked and purged"
