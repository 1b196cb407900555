#!/usr/bin/env bash
# The native window end to end under Wine, worked by real input (XTest through xdotool) on an X
# server of its own (Xvfb, 1024 x 768) with a window manager (openbox):
#   szenkonv.exe starts maximised and shows its four buttons with their icons at the places the
#   layout rules give; the load button, a typed absolute path and Return in the open dialog load
#   the scenario; convert, save and end; the program ends with status 0, and the files it wrote
#   are byte for byte those that the Linux szenkonv-batch writes for the same scenario. Then the
#   same with a second scenario given on the command line, worked by the keys (Ctrl+U, Ctrl+S,
#   Ctrl+Q).
# Everything runs on a Wine prefix of its own (a copy of the run's), with a wineserver of its own.
# Every process the test starts is stopped by its pid when it ends, also on failure; every wait
# is bounded. A failure keeps its logs and screenshots in WORK/logs.
#
# Usage: window_e2e.sh SZENKONV_EXE SCENARIO_WRITER_EXE LINUX_BATCH WINE_PREFIX WORK ICON_SOURCE
#   SZENKONV_EXE         the window program (Windows)
#   SCENARIO_WRITER_EXE  tests/package/write_scenarios.cpp built for Windows
#   LINUX_BATCH          szenkonv-batch of the Linux build (VK_LINUX_BATCH)
#   WINE_PREFIX          the run's Wine prefix, copied and never touched
#   WORK                 a folder of the build tree for the test, made anew
#   ICON_SOURCE          src/icons/icon_pictures.cpp, whose pictures the buttons must show
set -euo pipefail

fail() {
  echo "window_e2e: FAILED: $*" >&2
  exit 1
}

[ $# -eq 6 ] || fail "usage: $0 SZENKONV_EXE SCENARIO_WRITER_EXE LINUX_BATCH WINE_PREFIX WORK ICON_SOURCE"
exe=$1 writer=$2 batch=$3 run_prefix=$4 work=$5 icon_source=$6
[ -n "$batch" ] || fail "no Linux szenkonv-batch given: configure the Windows tree with -DVK_LINUX_BATCH=<Linux build>/szenkonv-batch (scripts/windows.sh does)"
[ -x "$batch" ] || fail "the Linux szenkonv-batch $batch is not there: build the Linux tree first"
[ -f "$exe" ] || fail "$exe is not there"
[ -f "$writer" ] || fail "$writer is not there"
[ -d "$run_prefix" ] || fail "no Wine prefix at $run_prefix"
for tool in Xvfb openbox xdotool xprop xwininfo xwd wine wineserver od cmp; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/windows.sh installs it)"
done

# Sorting by bytes. The typed path is ASCII: what xdotool types beyond ASCII reaches Wine
# changed or not at all (an umlaut came as its lower case, or was left out).
export LC_ALL= LC_COLLATE=C LC_CTYPE=C.UTF-8
rm -rf "$work"
mkdir -p "$work/logs"
logs=$work/logs
prefix=$work/prefix
pids=()
server=""

stop() {
  local status=$?
  # The program first, then Wine's processes of this prefix and its server, then the desktop.
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
  if [ -n "$server" ]; then
    WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    kill "$server" 2>/dev/null || true
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in ${program:-} $server "${pids[@]}"; do
    timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$prefix"
  if [ $status -ne 0 ]; then
    echo "window_e2e: logs and screenshots in $logs" >&2
  fi
  exit $status
}
trap stop EXIT
trap 'exit 1' INT TERM

# Polls the command until it succeeds, for at most $1 seconds.
wait_for() {
  local seconds=$1 end
  shift
  end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# The display: Xvfb picks a free number and writes it on a descriptor of its own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$logs/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 grep -qs "[0-9]" "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
screen_w=1024 screen_h=768

openbox --sm-disable >"$logs/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_running || fail "openbox did not start"

# A prefix of the test's own: other tests run on the run's prefix at the same time.
cp -a "$run_prefix" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver --foreground --persistent >"$logs/wineserver.log" 2>&1 &
server=$!
# Ready once its socket is there, in the folder Wine names by the prefix's device and inode.
server_socket=server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")/socket
server_ready() {
  kill -0 "$server" 2>/dev/null || fail "the wineserver ended"
  [ -n "$(find /tmp -maxdepth 3 -path "*/$server_socket" -type s 2>/dev/null)" ]
}
wait_for 30 server_ready || fail "the wineserver did not start"
# Wine's background processes started once, their output going nowhere (as scripts/windows.sh).
timeout 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "Wine does not start on the copied prefix"

# The scenario, written by the program the package test uses, and a copy for the batch command.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
scenario=$work/Szenen
copy=$work/batch
timeout 60 wine "$writer" "$(windows_path "$scenario")" >"$logs/writer.log" 2>&1 </dev/null ||
  fail "the scenario writer failed: $(cat "$logs/writer.log")"
[ -f "$scenario/BERG.jpg" ] || fail "no scenario written: $(ls "$scenario" 2>&1)"
cp -a "$scenario" "$copy"
# What szenkonv-batch writes for a landscape of the copy: the names, sorted, into $logs/$1.names.
batch_outputs() {
  timeout 60 "$batch" "$copy/$1" >"$logs/batch-$1.out" 2>"$logs/batch-$1.err" ||
    fail "szenkonv-batch failed: $(cat "$logs/batch-$1.err")"
  xargs -d '\n' -n 1 basename <"$logs/batch-$1.out" | sort >"$logs/$1.names"
  [ "$(wc -l <"$logs/$1.names")" -ge 3 ] || fail "szenkonv-batch wrote $(cat "$logs/$1.names") for $1"
}
batch_outputs BERG.jpg
batch_outputs HAFEN.bmp

shot=0
screenshot() {  # name [window, else the whole screen]
  shot=$((shot + 1))
  if [ -n "${2:-}" ]; then
    xwd -id "$2" -silent >"$logs/screen-$shot-$1.xwd" 2>/dev/null || true
  else
    xwd -root -silent >"$logs/screen-$shot-$1.xwd" 2>/dev/null || true
  fi
}

# German, as the program's users have it.
LANG=de_DE.UTF-8 wine "$exe" >"$logs/szenkonv.log" 2>&1 &
program=$!
main_window() { xdotool search --onlyvisible --name '^Veltrom Szenario Konverter$' 2>/dev/null | head -n 1; }
main_window_shown() { [ -n "$(main_window)" ]; }
wait_for 60 main_window_shown || { screenshot no-window; fail "the main window did not appear"; }
window=$(main_window)

# Maximised: the window manager says so, and the client area fills the screen's width and its
# height below the title bar.
maximised() {
  local state
  state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] || return 1
  local info
  info=$(xwininfo -id "$window")
  client_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  client_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  client_w=$(awk '/^  Width:/ { print $2 }' <<<"$info")
  client_h=$(awk '/^  Height:/ { print $2 }' <<<"$info")
  [ "$client_x" -eq 0 ] && [ "$client_w" -eq "$screen_w" ] && [ $((client_y + client_h)) -eq "$screen_h" ] &&
    [ "$client_y" -gt 0 ] && [ "$client_y" -lt 60 ]
}
wait_for 20 maximised || {
  screenshot not-maximised
  fail "not maximised: $(xprop -id "$window" _NET_WM_STATE), client ${client_w:-?} x ${client_h:-?} at ${client_x:-?},${client_y:-?}"
}
echo "window_e2e: client area ${client_w} x ${client_h} at ${client_x},${client_y} on a ${screen_w} x ${screen_h} screen"

# The layout rules at ratio 1, band height 96: the button column at the client's bottom right,
# the buttons 24 wide and 26 high, 24 rows apart, from (2, 2) inside it.
column_x=$((client_x + client_w - 28)) column_y=$((client_y + client_h - 100))
declare -A button_top=([LoadButton]=2 [ConvertButton]=26 [SaveButton]=50 [EndButton]=74)
declare -A icon_array=([LoadButton]=kLoadIcon [ConvertButton]=kConvertIcon [SaveButton]=kSaveIcon [EndButton]=kEndIcon)
button_centre() { echo "$((column_x + 2 + 12)) $((column_y + ${button_top[$1]} + 13))"; }

# Letters of the icons' pictures and their colours (as the XPM arrays name them).
declare -A colour=([k]=000000 [m]=800000 [g]=008000 [o]=808000 [n]=000080 [p]=800080 [t]=008080 [a]=808080
                   [s]=c0c0c0 [r]=ff0000 [l]=00ff00 [y]=ffff00 [b]=0000ff [f]=ff00ff [c]=00ffff [w]=ffffff)
icon_rows() {
  awk -v name="$1" 'index($0, name "[] = {") { on = 1; next }
                    on && /^    "/ { s = $0; gsub(/[ ",]/, "", s); if (length(s) == 32) { print s; if (++n == 32) exit } }' "$icon_source"
}

# The screen as RRGGBB values of one row's run of pixels, from an xwd dump of the root window:
# a header of header_size bytes (big-endian fields), ncolors colour entries of 12 bytes, then
# rows of bytes_per_line bytes, bits_per_pixel (24 or 32) a pixel, blue first.
xwd_field() { od -A n -t u4 --endian=big -j $(($2 * 4)) -N 4 "$1" | tr -d ' '; }
xwd_layout() {  # file: sets pixels_at, line_bytes, pixel_bytes
  pixels_at=$(($(xwd_field "$1" 0) + $(xwd_field "$1" 19) * 12))
  line_bytes=$(xwd_field "$1" 12) pixel_bytes=$(($(xwd_field "$1" 11) / 8))
}
pixels() {  # file x y count, after xwd_layout
  od -A n -v -t x1 -j $((pixels_at + $3 * line_bytes + $2 * pixel_bytes)) -N $(($4 * pixel_bytes)) "$1" |
    tr -s ' \n' ' ' | awk -v size="$pixel_bytes" '{ for (i = 1; i + 2 <= NF; i += size) printf "%s%s%s\n", $(i + 2), $(i + 1), $i }'
}

# Every opaque pixel of each icon where it shows on its button (the icon centred: columns 4 to 27,
# rows 3 to 28 of its 32), in exactly its colour.
icons_shown() {
  local file=$1 name rows y x letter want got wrong=0 checked=0
  xwd_layout "$file"
  for name in LoadButton ConvertButton SaveButton EndButton; do
    mapfile -t rows < <(icon_rows "${icon_array[$name]}")
    [ ${#rows[@]} -eq 32 ] || fail "cannot read ${icon_array[$name]} from $icon_source"
    for ((y = 3; y <= 28; y++)); do
      mapfile -t got < <(pixels "$file" $((column_x + 2)) $((column_y + ${button_top[$name]} + y - 3)) 24)
      for ((x = 4; x <= 27; x++)); do
        letter=${rows[y]:x:1}
        [ "$letter" = . ] && continue
        want=${colour[$letter]}
        checked=$((checked + 1))
        [ "${got[x - 4]}" = "$want" ] || wrong=$((wrong + 1))
      done
    done
  done
  echo "window_e2e: $checked icon pixels looked at, $wrong differ" >&2
  [ "$checked" -gt 400 ] && [ "$wrong" -eq 0 ]
}
buttons_shown() {
  screenshot buttons
  icons_shown "$logs/screen-$shot-buttons.xwd"
}
wait_for 20 buttons_shown || fail "the four buttons do not show their icons at their places"

click() {
  read -r x y < <(button_centre "$1")
  xdotool mousemove --sync "$x" "$y" click 1
}

# Load: the dialog, the scenario's absolute path typed, Return.
landscape=BERG.jpg before=$(ls "$scenario")
click LoadButton
dialog_window() { xdotool search --onlyvisible --name '^Landschaftsbild einlesen$' 2>/dev/null | head -n 1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
wait_for 30 dialog_shown || { screenshot no-dialog; fail "the open dialog did not appear"; }
dialog=$(dialog_window)
dialog_has_focus() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]; }
wait_for 20 dialog_has_focus || { screenshot dialog-focus; fail "the open dialog has no focus"; }
# The dialog puts the focus into its name field once it has read its folder.
sleep 1
xdotool type --delay 30 "$(windows_path "$scenario/$landscape")"
xdotool key Return
wait_for 30 eval '! dialog_shown' || { screenshot dialog-stays; fail "the open dialog stays"; }
# An error box would be another window of the program's.
error_box() { xdotool search --onlyvisible --name '^szenkonv$' 2>/dev/null | head -n 1; }
sleep 1
[ -z "$(error_box)" ] || { sleep 1; screenshot error-box "$(error_box)"; fail "the load showed an error box"; }

main_window_has_focus() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for 10 main_window_has_focus || { screenshot main-focus; fail "the main window does not get the focus back"; }
click ConvertButton

# The save is done when the folder holds exactly the batch command's files beside what was there.
written() { [ "$(comm -13 <(echo "$before") <(ls "$scenario"))" = "$(cat "$logs/$landscape.names")" ]; }
wait_for_save() {
  wait_for 60 written || {
    screenshot not-saved
    fail "the save wrote $(comm -13 <(echo "$before") <(ls "$scenario") | tr '\n' ' '), not $(tr '\n' ' ' <"$logs/$landscape.names")"
  }
  [ -z "$(error_box)" ] || { sleep 1; screenshot error-box "$(error_box)"; fail "the save showed an error box"; }
}
# The program ends with status 0, its files as the batch command's, byte for byte.
expect_end() {
  ended() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 30 ended || { screenshot not-ended; fail "the program did not end"; }
  local status=0 name
  wait "$program" || status=$?
  program=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  while read -r name; do
    cmp "$scenario/$name" "$copy/$name" >&2 || fail "$name differs from what szenkonv-batch wrote"
  done <"$logs/$landscape.names"
  echo "window_e2e: $landscape saved as szenkonv-batch writes it: $(tr '\n' ' ' <"$logs/$landscape.names")"
}

click SaveButton
wait_for_save
click EndButton
expect_end

# The file argument and the keys: HAFEN.bmp on the command line, Ctrl+U, Ctrl+S and Ctrl+Q.
landscape=HAFEN.bmp before=$(ls "$scenario")
LANG=de_DE.UTF-8 wine "$exe" "$(windows_path "$scenario/$landscape")" >"$logs/szenkonv-2.log" 2>&1 &
program=$!
wait_for 60 main_window_shown || { screenshot no-window; fail "the main window did not appear with a file to load"; }
window=$(main_window)
wait_for 20 main_window_has_focus || { screenshot main-focus; fail "the main window has no focus"; }
sleep 1
[ -z "$(error_box)" ] || { screenshot error-box "$(error_box)"; fail "loading the file argument showed an error box"; }
xdotool key ctrl+u
xdotool key ctrl+s
wait_for_save
xdotool key ctrl+q
expect_end
echo "window_e2e: passed"
