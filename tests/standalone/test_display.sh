# Sourced by the standalone host's test scripts: a private X display (Xvfb) of its
# own, started and stopped by process id.
#
#   start_display <work folder>   sets DISPLAY and display_pid
#   stop_display

display_pid=""

start_display()
{
    local work="$1"
    local fd_file="$work/display-number"
    : > "$fd_file"

    # Xvfb picks a free display number and writes it to file descriptor 3.
    # -noreset: the server keeps its atoms when its last client leaves.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$fd_file" > "$work/xvfb.log" 2>&1 &
    display_pid=$!

    local i
    for i in $(seq 1 100); do
        if [ -s "$fd_file" ] && grep -q '^[0-9][0-9]*$' "$fd_file"; then
            export DISPLAY=":$(head -n 1 "$fd_file")"
            return 0
        fi
        if ! kill -0 "$display_pid" 2> /dev/null; then
            break
        fi
        sleep 0.1
    done

    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
}

stop_display()
{
    if [ -n "$display_pid" ]; then
        kill "$display_pid" 2> /dev/null || true
        wait "$display_pid" 2> /dev/null || true
        display_pid=""
    fi
}
