#!/usr/bin/env bash
# The desktop window under a virtual X server: answered by --window, it opens with a 640 x 480
# client at (0, 0) and the show's title, and closing it ends the program with exit code 0.
# Usage: window_under_xvfb.sh PATH/TO/davirize PATH/TO/close_x11_window
set -u
program=$1
close_window=$2
title='.: Pelikanus (& Gwizdol) Rule Da Davirize! :.'

fail() {
    echo "FAIL: $*" >&2
    [[ -s ${work:-/nonexistent}/show.log ]] && sed 's/^/  show: /' "$work/show.log" >&2
    exit 1
}

work=$(mktemp -d)
server=""
show=""
cleanup() {
    [[ -n $show ]] && kill "$show" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The show runs where its data files are; without music it would end by itself at once.
cd "$(dirname "$program")" || fail "no folder for $program"
[[ -f muzak.mp3 && -f davirize.avfs ]] || fail "build the davirize_data target first"

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

"$program" --window >"$work/show.log" 2>&1 &
show=$!

window=""
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name 'Davirize' 2>/dev/null | head -n1)
    [[ -n $window ]] && break
    kill -0 "$show" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
done
[[ -n $window ]] || fail "no window appeared"

[[ $(xdotool getwindowname "$window") == "$title" ]] || fail "title is '$(xdotool getwindowname "$window")'"
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
[[ $(field 'Absolute upper-left X') == 0 && $(field 'Absolute upper-left Y') == 0 ]] ||
    fail "window at ($(field 'Absolute upper-left X'), $(field 'Absolute upper-left Y'))"
[[ $(field Width) == 640 && $(field Height) == 480 ]] ||
    fail "client is $(field Width) x $(field Height)"

"$close_window" "$window" || fail "could not send the close request"
for _ in $(seq 100); do
    kill -0 "$show" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$show" 2>/dev/null && fail "still running 10 s after the close request"
wait "$show"
status=$?
show=""
[[ $status == 0 ]] || fail "exit code $status after closing"
echo "window 640 x 480 at (0, 0), titled; closed with exit code 0"
