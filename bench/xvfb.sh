# Sourced by the benchmarks that time the window: makes the scratch folder
# $work and starts an X server of its own (Xvfb, no window manager), which
# DISPLAY and the Qt platform then point at. Both go at exit.
#
#   start_xvfb NAME      (NAME: the script's, for the folder and messages)
start_xvfb() {
    local name=$1 display_fd
    work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-$name.XXXXXX")
    xvfb_pid=""
    trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

    # Xvfb picks a free display and writes its number once it accepts clients.
    exec {display_fd}> "$work/display"
    Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    exec {display_fd}>&-
    [[ -s $work/display ]] || { echo "$name: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
