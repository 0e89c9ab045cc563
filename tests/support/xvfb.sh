# shellcheck shell=bash disable=SC2034  # sourced: the callers read the xvfb_ variables
# An X server of the script's own, for the tests and benchmarks that need a display. Sourced, not
# run:
#
#   source "$root/tests/support/xvfb.sh"
#   trap cleanup EXIT               # the script's own trap, if any, first
#   xvfb_start [SCREEN [XVFB OPTION...]] || fail "$xvfb_error"
#   window=$(xvfb_find_window 'Davirize' 60 "$show_pid") || fail "no window"
#
# xvfb_start starts Xvfb (SCREEN as -screen 0 takes it, 1024x768x24 unless given) on a display
# number the server chooses itself (-displayfd: a number chosen here could be taken by another
# server between the look and the start), with -noreset (an X server resets itself when its last
# client leaves and refuses whoever connects meanwhile; the probe below is its first client, and
# the next client would race that reset). It waits until the server takes a client, exports
# DISPLAY, unsets WAYLAND_DISPLAY, and adds xvfb_stop in front of the EXIT trap already set, so the
# server goes however the script ends; INT, TERM and HUP end the script through that trap. On
# failure it returns 1 with the reason in xvfb_error; the server's own output is in $xvfb_log.
#
# Safe under set -euo pipefail. Every wait is bounded and polls its condition: a server, a client
# or a window that is slow on a busy machine is waited for, one that never comes is a failure.

xvfb_pid=""
xvfb_display=""
xvfb_folder=""
xvfb_log=/dev/null
xvfb_error=""

xvfb_start() {
    local screen=${1:-1024x768x24} deadline previous
    local -a words=()
    if ! command -v xdpyinfo >/dev/null; then
        xvfb_error="xdpyinfo is not installed (x11-utils): no way to see the server take a client"
        return 1
    fi
    xvfb_folder=$(mktemp -d "${TMPDIR:-/tmp}/davirize-xvfb.XXXXXX") || {
        xvfb_error="no temporary folder for Xvfb"
        return 1
    }
    xvfb_log=$xvfb_folder/xvfb.log
    previous=$(trap -p EXIT)
    [[ -z $previous ]] || eval "words=($previous)"
    # shellcheck disable=SC2064  # the previous trap's command, as it is now
    trap "xvfb_stop; ${words[2]:-}" EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM

    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${@:2}" \
        3>"$xvfb_folder/display" 2>"$xvfb_log" &
    xvfb_pid=$!
    # The number is written once the server listens.
    deadline=$((SECONDS + 30))
    until [[ -s $xvfb_folder/display ]]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || ((SECONDS >= deadline)); then
            xvfb_error="Xvfb did not start"
            return 1
        fi
        sleep 0.05
    done
    xvfb_display=$(head -n1 "$xvfb_folder/display")
    export DISPLAY=":$xvfb_display"
    unset WAYLAND_DISPLAY
    until xdpyinfo >/dev/null 2>&1; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || ((SECONDS >= deadline)); then
            xvfb_error="Xvfb on $DISPLAY takes no clients"
            return 1
        fi
        sleep 0.05
    done
}

# Stops the server and removes what it made; nothing when none runs. A server that does not end
# on SIGTERM within 5 s is killed, and the lock file and socket it then leaves are removed.
xvfb_stop() {
    [[ -n $xvfb_pid ]] || return 0
    local deadline=$((SECONDS + 5))
    kill "$xvfb_pid" 2>/dev/null || true
    while kill -0 "$xvfb_pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null; then
        kill -KILL "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        local lock=/tmp/.X$xvfb_display-lock
        if [[ -n $xvfb_display && $(tr -d ' \n' <"$lock" 2>/dev/null) == "$xvfb_pid" ]]; then
            rm -f "$lock" "/tmp/.X11-unix/X$xvfb_display"
        fi
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    [[ -z $xvfb_folder ]] || rm -rf "$xvfb_folder"
    xvfb_folder=""
    xvfb_log=/dev/null
    return 0
}

# xvfb_find_window PATTERN SECONDS [PID]: prints the id of the first mapped window whose name
# matches PATTERN (an extended regular expression, in any case), once there is one. Returns 1
# when none came within SECONDS, 2 as soon as the process PID, which was to show it, has ended.
xvfb_find_window() {
    local pattern=$1 deadline=$((SECONDS + $2)) pid=${3:-} found
    for (( ; ; )); do
        # A window may go between the search and the look at its name while a program starts.
        found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)
        [[ -n $found ]] || found=$(xvfb_find_utf8_named_window "$pattern")
        if [[ -n $found ]]; then
            echo "$found"
            return 0
        fi
        [[ -z $pid ]] || kill -0 "$pid" 2>/dev/null || return 2
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# xvfb_find_utf8_named_window PATTERN: the id of the first mapped top-level window whose name
# matches PATTERN, as xwininfo reads the names; nothing when none does. xdotool's search converts
# a name in the C locale, which fails for a name of type UTF8_STRING (SDL's X11 message box names
# itself so), and such a window never matches there.
xvfb_find_utf8_named_window() {
    local id name
    local listing='s/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p'
    while read -r id name; do
        if grep -qiE -- "$1" <<<"$name" &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo $((id))
            return 0
        fi
    done < <(xwininfo -root -children 2>/dev/null | sed -n "$listing")
}
