#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [extra packages...]
set -euo pipefail

packages=(cmake make g++ qt6-base-dev libjpeg62-turbo-dev libgtest-dev parallel nlohmann-json3-dev
          qt6-translations-l10n xvfb openbox libx11-dev libxtst-dev libxrandr-dev appstream desktop-file-utils
          qt6-wayland weston sway wtype grim libwayland-dev wayland-protocols qt6-svg-dev
          openssh-server openssh-client dpkg-dev file lintian man-db acl e2fsprogs "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
