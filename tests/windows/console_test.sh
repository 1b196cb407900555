#!/usr/bin/env bash
# German text on a console: the programs started by Wine on a terminal of their own (script),
# so that their standard streams are a console, whose code page is not UTF-8.
#   console_test.sh WINE_PREFIX PLATFORM_PROBE [SZENKONV_BATCH]
# What the console shows reaches the terminal as UTF-8 and is compared with the text written.
set -uo pipefail
export WINEPREFIX=${1:-$HOME/.wine} WINEDEBUG=-all LANG=C.UTF-8
probe=$2
batch=${3:-}
failures=0

# What a program shows on the console, as text: the console's moves of the cursor to the right
# (how Wine's console draws a space at the end of a write) as spaces, its other control
# sequences and CRs left out.
shown() {
  local command
  printf -v command '%q ' wine "$@"
  timeout -k 5 60 script -qec "$command" /dev/null </dev/null |
    perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g'
}

expect() {
  local what=$1 text=$2 expected=$3
  if [[ "$text" != *"$expected"* ]]; then
    echo "FAIL: $what: expected to show: $expected" >&2
    echo "  shown: $text" >&2
    failures=$((failures + 1))
  fi
}

german='Größe: „Übermaß“ – äöü ÄÖÜ ß €'
# The premise: UTF-8 bytes written as they are come out otherwise on this console.
plain=$(shown "$probe" bytes)
if [[ "$plain" == *"$german"* ]]; then
  echo "FAIL: this console shows UTF-8 bytes as such: the test would prove nothing" >&2
  failures=$((failures + 1))
fi
text=$(shown "$probe" text)
expect "stdout and stderr of the platform's streams" "$text" "$german
$german"

if [ -n "$batch" ]; then
  expect "a usage error, its argument with umlauts" "$(shown "$batch" --größe)" \
    "szenkonv-batch: unbekannte Option: --größe
„szenkonv-batch --help“ zeigt die Aufrufmöglichkeiten."
  expect "--help" "$(shown "$batch" --help)" "Rückgabewert: 0 alle Szenarien umgewandelt"
fi

[ "$failures" -eq 0 ] && echo "console: all shown as written"
exit $((failures > 0))
