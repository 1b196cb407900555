#!/usr/bin/env bash
# The Windows batch program under Wine writes byte for byte what the Linux one writes, for every
# fixed scenario: those of the package test (package_scenarios), those of fixed_scenarios (each
# kind of landscape, all nine strips) and the benchmark's scenario. Each program converts the
# scenarios from mask to keyed form into a folder of its own, then its own results back; every
# file of the two folders is compared. The benchmark's scenario is timed under both.
#   equivalence_test.sh LINUX_BATCH WINDOWS_BATCH WINE_PREFIX WORK
# LINUX_BATCH is szenkonv-batch of the Linux build tree of the same run, given to the Windows
# tree as VK_LINUX_BATCH; package_scenarios and fixed_scenarios are taken from the same tree.
set -uo pipefail
export LC_NUMERIC=C  # the decimal point of EPOCHREALTIME
linux_batch=$1 windows_batch=$2 wine_prefix=$3 work=$4

fail() {
  echo "equivalence_test: $*" >&2
  exit 1
}

[ -n "$linux_batch" ] ||
  fail "no Linux program to compare with: configure the Windows tree with -DVK_LINUX_BATCH=<Linux build tree>/szenkonv-batch (scripts/windows.sh passes build/test/szenkonv-batch)"
linux_build=$(dirname "$linux_batch")
for program in szenkonv-batch package_scenarios fixed_scenarios; do
  [ -x "$linux_build/$program" ] || fail "$linux_build/$program is missing: build it in the Linux tree first"
done
trap 'rm -rf "$work"' EXIT
rm -rf "$work"
mkdir -p "$work/in"
timeout 120 "$linux_build/package_scenarios" "$work/in/paket" || fail "package_scenarios failed"
timeout 120 "$linux_build/fixed_scenarios" "$work/in/fest" || fail "fixed_scenarios failed"
timeout 300 "$linux_build/fixed_scenarios" --bench "$work/in/bench" || fail "fixed_scenarios --bench failed"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
run_linux() { timeout -k 5 300 "$linux_build/szenkonv-batch" "$@"; }
run_windows() {
  local args=() a
  for a in "$@"; do
    case $a in
      /*) args+=("$(windows_path "$a")") ;;
      *) args+=("$a") ;;
    esac
  done
  WINEPREFIX=$wine_prefix WINEDEBUG=-all timeout -k 5 600 wine "$windows_batch" "${args[@]}"
}

# Converts $2 into $3 with the program $1 (linux or windows); fails the test on any message.
convert() {
  local system=$1 from=$2 to=$3 err
  err=$("run_$system" -q -r -o "$to" "$from" 2>&1 >/dev/null </dev/null)
  local status=$?
  [ "$status" -eq 0 ] && [ -z "$err" ] || fail "$system: $from: status $status: $err"
}

for system in linux windows; do
  for set in paket fest; do
    convert "$system" "$work/in/$set" "$work/$system/keyed/$set"
    convert "$system" "$work/$system/keyed/$set" "$work/$system/mask/$set"
  done
  start=$EPOCHREALTIME
  convert "$system" "$work/in/bench" "$work/$system/bench"
  awk -v s="$system" -v a="$start" -v b="$EPOCHREALTIME" \
    'BEGIN { printf "equivalence_test: the benchmark scenario on %s: %.1f s\n", s, b - a }'
done

(cd "$work/linux" && find . -type f | sort) >"$work/linux.files"
(cd "$work/windows" && find . -type f | sort) >"$work/windows.files"
diff "$work/linux.files" "$work/windows.files" >/dev/null ||
  fail "the programs wrote other files: $(diff "$work/linux.files" "$work/windows.files")"
count=0
while read -r file; do
  cmp "$work/linux/$file" "$work/windows/$file" || fail "$file differs"
  count=$((count + 1))
done <"$work/linux.files"
# Every scenario wrote as many files as it has, there and back; the benchmark's two scenarios
# (its folder holds a strip file beside them) one way.
expected=$(($(find "$work/in/paket" "$work/in/fest" -type f | wc -l) * 2 + $(find "$work/in/bench" -name '*.qx?' | wc -l) + 2))
[ "$count" -eq "$expected" ] || fail "$count files written, not $expected: $(cat "$work/linux.files")"
echo "equivalence_test: $count files alike"
