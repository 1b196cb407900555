#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of the test's own (a copy of the run's prefix, with
# a wineserver of its own): /S installs the programs into Program Files with a Start-menu entry
# and the uninstall key, the installed batch command runs, and the uninstaller's /S leaves
# nothing of it behind, in the file system or in the registry.
#   installer_test.sh RUN_PREFIX WORK SETUP VERSION LINK_TARGET PROGRAM...
# RUN_PREFIX the run's Wine prefix, copied to WORK/prefix; SETUP the installer; VERSION the one
# --version must name; LINK_TARGET the program the Start-menu entry starts (szenkonv.exe, or
# cmd.exe without the window program); PROGRAM... the programs the installer holds, by path.
# KEEP=1 keeps WORK for a look after a failure.
set -uo pipefail
run_prefix=$1 work=$2 setup=$3 version=$4 link_target=$5
shift 5
programs=("$@")

fail() {
  echo "installer_test: $*" >&2
  exit 1
}

prefix=$work/prefix
server=""
stop() {
  if [ -n "$server" ]; then
    WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap stop EXIT

[ -f "$run_prefix/system.reg" ] || fail "no Wine prefix at '$run_prefix' (VK_WINE_PREFIX)"
rm -rf "$work"
mkdir -p "$work"
timeout 300 cp -a "$run_prefix" "$prefix" || fail "cannot copy the Wine prefix $run_prefix"
# Without winemenubuilder, which would copy the Start-menu entry into the desktop's menus of the
# user running the test.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d

# The prefix's own wineserver, its pid kept; Wine's background processes started with their
# output going nowhere, so that they hold no output of the steps below open.
wineserver --foreground --persistent >/dev/null 2>&1 &
server=$!
id=server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")
for _ in $(seq 300); do
  kill -0 "$server" 2>/dev/null || fail "the wineserver ended at once"
  [ -n "$(find /tmp -maxdepth 3 -path "*/$id/socket" -type s 2>/dev/null)" ] && break
  sleep 0.1
done
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "Wine does not start in the copied prefix"

wine_run() { timeout 120 wine "$@" </dev/null; }
# The registry below Software of both roots, as text, without Software\Wine, where Wine keeps
# what it changes as programs start.
software() {
  local root
  for root in HKLM HKCU; do
    wine_run reg export "$root\\Software" "C:\\software.reg" /y >/dev/null 2>&1 || fail "reg export $root failed"
    iconv -f UTF-16LE -t UTF-8 "$prefix/drive_c/software.reg" | tr -d '\r' |
      awk '/^\[/ { wine = index($0, "\\Software\\Wine]") || index($0, "\\Software\\Wine\\") } !wine'
  done
}

folder="$prefix/drive_c/Program Files/Veltrom Szenario Konverter"
link="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Veltrom Szenario Konverter.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VeltromSzenarioKonverter'

software >"$work/before.reg"
wine_run "$setup" /S >/dev/null 2>&1 || fail "$setup /S failed with status $?"

for program in "${programs[@]}"; do
  cmp -s "$program" "$folder/$(basename "$program")" || fail "not installed as built: $(basename "$program")"
done
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
[ -f "$link" ] || fail "no Start-menu entry: $link"
link_text=$(strings -a "$link"; strings -a -e l "$link")
grep -qiF "\\$link_target" <<<"$link_text" || fail "the Start-menu entry does not start $link_target: $link_text"
entry=$(wine_run reg query "$key" 2>/dev/null | tr -d '\r') || fail "no uninstall key $key"
grep -Eq 'DisplayVersion +REG_SZ +'"$version"'$' <<<"$entry" || fail "the uninstall key names another version: $entry"
grep -q 'uninstall.exe' <<<"$entry" || fail "the uninstall key names no uninstaller: $entry"

installed='C:\Program Files\Veltrom Szenario Konverter'
shown=$(wine_run "$installed\\szenkonv-batch.exe" --version 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the installed szenkonv-batch.exe --version: status $status, $shown"
[ "$(tr -d '\r' <<<"$shown")" = "szenkonv-batch $version" ] || fail "the installed szenkonv-batch.exe --version: $shown"

wine_run "$installed\\uninstall.exe" /S >/dev/null 2>&1 || fail "uninstall.exe /S failed with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 120); do
  [ -e "$folder" ] || break
  sleep 0.5
done
[ -e "$folder" ] && fail "left after uninstalling: $(find "$folder")"
[ -e "$link" ] && fail "left after uninstalling: the Start-menu entry"
wine_run reg query "$key" >/dev/null 2>&1 && fail "left after uninstalling: the uninstall key"
software >"$work/after.reg"
diff "$work/before.reg" "$work/after.reg" >"$work/registry.diff" ||
  fail "the registry differs after installing and uninstalling: $(head -40 "$work/registry.diff")"
echo "installer_test: installed, run and uninstalled without a trace"
