#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet, without
# their recommendations; nothing when all are there. Waits for another apt or dpkg run to end.
# Usage: scripts/install-missing.sh package...
set -euo pipefail

missing=()
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
wait_for_lock=(-o DPkg::Lock::Timeout=1200)
$sudo apt-get "${wait_for_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
