# Sourced by the standalone host's test scripts: a private X display (Xvfb) of its
# own, started and stopped by process id.
#
#   start_display <work folder>   sets DISPLAY and display_pid
#   stop_display
#
# The display number is taken from 100 up, never a low one: with DISPLAY unset JUCE
# connects to :0, so a display :0 of ours would be taken over by tests running
# beside us that expect no display, and lost to them when we stop it.

display_pid=""

start_display()
{
    local work="$1"
    local first=$((100 + $$ % 400))
    local n tries

    for tries in $(seq 0 49); do
        n=$((first + tries))
        [ -e "/tmp/.X$n-lock" ] && continue
        [ -e "/tmp/.X11-unix/X$n" ] && continue

        # -noreset: the server keeps its atoms when its last client leaves.
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
        display_pid=$!

        local i
        for i in $(seq 1 100); do
            # Ours once the server's lock names our process (another run may have
            # started a server on the same number at the same moment).
            if [ -S "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2> /dev/null)" = "$display_pid" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$display_pid" 2> /dev/null || break
            sleep 0.1
        done

        # Lost the number to another server, or too slow: try the next one.
        kill "$display_pid" 2> /dev/null || true
        wait "$display_pid" 2> /dev/null || true
        display_pid=""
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
