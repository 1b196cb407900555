#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [extra packages...]
set -euo pipefail

packages=(cmake make g++ qt6-base-dev libjpeg62-turbo-dev libgtest-dev parallel nlohmann-json3-dev
          qt6-translations-l10n xvfb openbox libx11-dev libxtst-dev libxrandr-dev appstream desktop-file-utils
          qt6-wayland weston sway wtype grim libwayland-dev wayland-protocols qt6-svg-dev
          mutter kwin-wayland kwin-style-breeze xwayland xdotool dbus-daemon pipewire wireplumber
          gstreamer1.0-tools gstreamer1.0-pipewire gstreamer1.0-plugins-good plasma-wayland-protocols
          openssh-server openssh-client dpkg-dev file lintian man-db acl e2fsprogs "$@")
bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
