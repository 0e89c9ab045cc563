#!/usr/bin/env bash
# The desktop window under a virtual X server, closed as a window manager's close button would.
#   window:       answered by --window, a 640 x 480 client at (0, 0) with the show's title.
#   fullscreen:   answered by --fullscreen on a 1280 x 720 screen, the window covers the screen and
#                 the picture is 4:3 in the middle, with black bars left and right.
#   resized:      the window made 1000 x 600 (xdotool, as a window manager's resize would): the
#                 picture is 800 x 600 in the middle, with 100 columns of black either side; then
#                 640 x 600, 480 rows with 60 of black above and below; then 800 x 600, all picture.
#   gdk-scale, qt-scale, capped-scale: started where the desktop asks programs for a scale of 2
#                 (GDK_SCALE), 1.5 (QT_SCALE_FACTOR), or 3 on a screen too small for it: the window
#                 opens at 1280 x 960, 960 x 720, or the largest whole quarter of scale that fits
#                 (2, 1280 x 960 on 1400 x 1100), the picture filling it. X11 has no points: SDL's
#                 window there is the pixels, so the scale shows in the window's size.
# Every way closing it ends the program with exit code 0.
# Usage: window_under_xvfb.sh MODE PATH/TO/davirize PATH/TO/close_x11_window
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

# A check without its tools would see nothing: that is a failure, not a pass.
for tool in xdotool xwininfo import convert identify; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup/packages-test.txt)"
done

# The caller's desktop scale must not reach the modes that expect none.
environment=(-u GDK_SCALE -u QT_SCALE_FACTOR)
options=(--window)
screen=1024x768x24
size=640x480
case $mode in
    window) ;;
    # The viewer, told to loop, plays the show again and again: the checks of the three sizes can
    # take as long as a busy machine needs, not only the show's 26 s.
    resized) options=(--viewer --window) ;;
    fullscreen) options=(--fullscreen) screen=1280x720x24 size=1280x720 ;;
    gdk-scale) environment+=(GDK_SCALE=2) screen=1600x1200x24 size=1280x960 ;;
    qt-scale) environment+=(QT_SCALE_FACTOR=1.5) screen=1600x1200x24 size=960x720 ;;
    capped-scale) environment+=(GDK_SCALE=3) screen=1400x1100x24 size=1280x960 ;;
    *) fail "unknown mode '$mode'" ;;
esac

# The show runs where its data files are; without music it would end by itself at once.
cd "$(dirname "$program")" || fail "no folder for $program"
[[ -f muzak.mp3 && -f davirize.avfs ]] || fail "build the davirize_data target first"

xvfb_start "$screen" || fail "$xvfb_error"

# Twice on CI the show was refused its first connection to a server that had just answered the
# probe ("cannot open the display ... x11 not available"), and never on a rerun. A refused
# connection while the server still takes clients is the test's environment, not the program
# (which says so and exits 1, as it should): start it once more, say so, and fail if it repeats.
start_show() {
    env "${environment[@]}" SDL_AUDIODRIVER=dummy "$program" "${options[@]}" >"$work/show.log" 2>&1 &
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

# The viewer adds its status after the show's own title.
shown_title=$(xdotool getwindowname "$window")
[[ $shown_title == "$title" || ($mode == resized && $shown_title == "$title "*) ]] ||
    fail "title is '$shown_title'"
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
[[ $(field 'Absolute upper-left X') == 0 && $(field 'Absolute upper-left Y') == 0 ]] ||
    fail "window at ($(field 'Absolute upper-left X'), $(field 'Absolute upper-left Y'))"
[[ $(field Width)x$(field Height) == "$size" ]] ||
    fail "window is $(field Width) x $(field Height), not $size"

brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }

# The window's picture, WIDTHxHEIGHT, is the largest 4:3 in the middle with black around it, and
# is drawn to its edges: the show was told the picture's size, not the window's or the one before.
# The frame on the screen when the window changed was drawn for the size before, and shows until
# the show has seen the change: the picture counts as redrawn once three screenshots in a row have
# black bars, and from then on every screenshot must have them. Each of the four strips along the
# picture's edges must show something in one of those. The show draws once it has loaded its
# images, and a slide may be dark at one edge: screenshots are taken until every strip has shown
# something, for up to a minute.
pictureFillsTheMiddle() {
    local width=${1%x*} height=${1#*x} fitWidth fitHeight left top right bottom shot=$work/shot.png
    if ((width * 3 >= height * 4)); then
        fitHeight=$height fitWidth=$((height * 4 / 3))
    else
        fitWidth=$width fitHeight=$((width * 3 / 4))
    fi
    left=$(((width - fitWidth) / 2)) top=$(((height - fitHeight) / 2))
    right=$((width - fitWidth - left)) bottom=$((height - fitHeight - top))
    # An eighth of the picture: inside what a viewport left at the size before would leave black.
    local across=$((fitWidth / 8)) down=$((fitHeight / 8))
    local -A strips=(
        [left]=${across}x${fitHeight}+$left+$top
        [right]=${across}x${fitHeight}+$((left + fitWidth - across))+$top
        [top]=${fitWidth}x$down+$left+$top
        [bottom]=${fitWidth}x$down+$left+$((top + fitHeight - down))
    )
    local -a bars=()
    ((left > 0)) && bars+=("${left}x$height+0+0")
    ((right > 0)) && bars+=("${right}x$height+$((left + fitWidth))+0")
    ((top > 0)) && bars+=("${width}x$top+0+0")
    ((bottom > 0)) && bars+=("${width}x$bottom+0+$((top + fitHeight))")
    local deadline=$((SECONDS + 60)) strip bar redrawn=0 black
    while ((${#strips[@]} > 0)); do
        if ((SECONDS >= deadline)); then
            ((redrawn == 3)) || fail "after a minute the bars around the picture in $1 are not black"
            fail "after a minute nothing drawn along the picture's ${!strips[*]} edge in $1"
        fi
        kill -0 "$show" 2>/dev/null || fail "the program ended while its picture was awaited"
        import -window "$window" "$shot" 2>/dev/null || fail "no screenshot"
        if [[ $(identify -format '%wx%h' "$shot") != "$1" ]]; then
            sleep 0.1
            continue
        fi
        black=yes
        for bar in "${bars[@]}"; do
            [[ $(brightest "$shot" "$bar") == 0 ]] && continue
            ((redrawn < 3)) || fail "the bar $bar of $1 is not black"
            black=""
        done
        if ((redrawn < 3)); then
            [[ -n $black ]] && redrawn=$((redrawn + 1)) || redrawn=0
            ((redrawn == 3)) || continue
        fi
        for strip in "${!strips[@]}"; do
            [[ $(brightest "$shot" "${strips[$strip]}") != 0 ]] && unset "strips[$strip]"
        done
        ((${#strips[@]} == 0)) || sleep 0.1
    done
    echo "$1: the ${fitWidth} x ${fitHeight} picture in the middle, drawn to its edges, black around it"
}

case $mode in
    resized)
        { xdotool windowfocus --sync "$window" && xdotool key l; } || fail "cannot press L"
        # Wider (pillarbox), taller (letterbox), then 4:3 again, drawn without bars.
        for size in 1000x600 640x600 800x600; do
            xdotool windowsize "$window" "${size%x*}" "${size#*x}" ||
                fail "xdotool could not resize the window to $size"
            pictureFillsTheMiddle "$size"
        done
        ;;
    *-scale) pictureFillsTheMiddle "$size" ;;
esac

if [[ $mode == fullscreen ]]; then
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
