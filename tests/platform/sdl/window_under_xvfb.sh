#!/usr/bin/env bash
# The desktop window under a virtual X server, closed as a window manager's close button would.
#   window:     answered by --window, a 640 x 480 client at (0, 0) with the show's title.
#   fullscreen: answered by --fullscreen on a 1280 x 720 screen, the window covers the screen and
#               the picture is 4:3 in the middle, with black bars left and right.
# Either way closing it ends the program with exit code 0.
# Usage: window_under_xvfb.sh window|fullscreen PATH/TO/davirize PATH/TO/close_x11_window
set -u
mode=$1
program=$(realpath "$2")
close_window=$(realpath "$3")
title='.: Pelikanus (& Gwizdol) Rule Da Davirize! :.'

fail() {
    echo "FAIL: $*" >&2
    [[ -s ${work:-/nonexistent}/show.log ]] && sed 's/^/  show: /' "$work/show.log" >&2
    exit 1
}

work=$(mktemp -d)
show=""
cleanup() {
    [[ -n $show ]] && kill "$show" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../../support/xvfb.sh"

# The show runs where its data files are; without music it would end by itself at once.
cd "$(dirname "$program")" || fail "no folder for $program"
[[ -f muzak.mp3 && -f davirize.avfs ]] || fail "build the davirize_data target first"

screen=1024x768x24
[[ $mode == fullscreen ]] && screen=1280x720x24
xvfb_start "$screen" || fail "$xvfb_error"

# Twice on CI the show was refused its first connection to a server that had just answered the
# probe ("cannot open the display ... x11 not available"), and never on a rerun. A refused
# connection while the server still takes clients is the test's environment, not the program
# (which says so and exits 1, as it should): start it once more, say so, and fail if it repeats.
start_show() {
    "$program" "--$mode" >"$work/show.log" 2>&1 &
    show=$!
}
start_show
retried=""
until window=$(xvfb_find_window 'Davirize' 15 "$show"); do
    (($? == 2)) || fail "no window appeared"
    if [[ -z $retried ]] && grep -q 'cannot open the display' "$work/show.log" &&
        xdpyinfo >/dev/null 2>&1; then
        echo "note: the server refused the show's first connection; starting it again" >&2
        sed 's/^/  show: /' "$work/show.log" >&2
        retried=yes
        start_show
        continue
    fi
    fail "the program ended before its window appeared"
done

[[ $(xdotool getwindowname "$window") == "$title" ]] || fail "title is '$(xdotool getwindowname "$window")'"
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
[[ $(field 'Absolute upper-left X') == 0 && $(field 'Absolute upper-left Y') == 0 ]] ||
    fail "window at ($(field 'Absolute upper-left X'), $(field 'Absolute upper-left Y'))"
if [[ $mode == window ]]; then
    [[ $(field Width) == 640 && $(field Height) == 480 ]] ||
        fail "client is $(field Width) x $(field Height)"
else
    [[ $(field Width) == 1280 && $(field Height) == 720 ]] ||
        fail "fullscreen window is $(field Width) x $(field Height)"
    # 960 x 720 in the middle, 160 columns of black either side. The first frame comes once the
    # show has loaded its images.
    brightest() { convert "$work/screen.png" -crop "$1" +repage -format '%[fx:maxima]' info:; }
    drawn=""
    for _ in $(seq 60); do
        import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
        [[ $(brightest 940x700+170+10) != 0 ]] && drawn=yes && break
        sleep 0.5
    done
    [[ -n $drawn ]] || fail "nothing drawn in the middle"
    [[ $(brightest 158x720+0+0) == 0 && $(brightest 158x720+1122+0) == 0 ]] ||
        fail "the bars are not black"
fi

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
echo "$mode: placed and sized as expected; closed with exit code 0"
