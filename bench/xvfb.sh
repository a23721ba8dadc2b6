# Sourced by the start-up benchmarks: starts a fresh Xvfb of its own, without
# a window manager, and points DISPLAY (and Qt, with QT_QPA_PLATFORM=xcb) at
# it; stop_xvfb ends it. The server does not reset when its last client
# leaves, as a desktop's server never does, so that no run waits for a reset
# after the one before.
#
#   start_xvfb      (needs $work; sets xvfb_pid)
#   stop_xvfb
xvfb_pid=""
start_xvfb() {
    command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing" >&2; exit 1; }
    # Xvfb picks a free display and writes its number once it accepts clients.
    exec {display_fd}> "$work/display"
    Xvfb -displayfd "$display_fd" -nolisten tcp -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    exec {display_fd}>&-
    [[ -s $work/display ]] || { echo "$0: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
stop_xvfb() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
    return 0
}
