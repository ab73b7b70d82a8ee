#!/usr/bin/env bash
# Smoke test of the built standalone program, run as a user runs it.
#
#   smoke_test.sh jack         <program> <jack_tone_probe> <close_window> <window_snapshot>
#   smoke_test.sh jack-restart <program> <jack_tone_probe> <close_window> <window_snapshot>
#   smoke_test.sh no-audio     <program> <jack_tone_probe> <close_window> <window_snapshot>
#   smoke_test.sh jack-quick-restarts <program> <jack_tone_probe> <close_window> <window_snapshot> <jack_stop_on_client>
#   smoke_test.sh jack-late-server    <program> <jack_tone_probe> <close_window> <window_snapshot>
#   smoke_test.sh jack-server-ends-at-opening <program> <jack_tone_probe> <close_window> <window_snapshot>
#                 <jack_stop_on_client> <jack_server_ends_at_join.so>
#   smoke_test.sh jack-server-ends-unheard <program> <jack_tone_probe> <close_window> <window_snapshot>
#                 <jack_stop_on_client> <jack_server_ends_at_join.so> <jack_notifications_held.so>
#
# jack: on a JACK server of its own (dummy driver) and a display of its own (Xvfb):
# the program registers with JACK and passes audio; a second launch opens no second
# window; closing the window quits in order and writes the settings file; a second
# run brings back the stored processor state and window position.
#
# jack-restart: the JACK server is stopped while the program plays, and started again
# (three times, the second time at another rate and buffer size): each time the
# program says in its menu bar that there is no sound (a picture of the window goes
# to the artefacts folder), its ports come back by themselves once the server is
# back, the tone passes again and the notice goes; then it quits in order.
#
# jack-quick-restarts: the server is stopped and started again in quick sequences (see
# there); after each sequence the program's ports come back and the tone passes.
#
# jack-late-server: the program starts before the JACK server (its stored choice is
# JACK): it says so in its window and takes the server when it starts, keeping the
# stored choice; then, with the device entry of its settings cut short, it plays
# through the default device and says that the stored setup was not used.
#
# jack-server-ends-at-opening: a second JACK server of the user's ends at the moment the
# program's JACK library, opening a client, joins the metadata database that all JACK
# servers and clients of the user share (the helper preloaded into the program times
# it): an ending server removes the database's files, which killed the program with
# SIGBUS then. The program never opens that database: it starts, plays on its own
# server, and quits in order.
#
# jack-server-ends-unheard: the server ends without the program's JACK library hearing
# it, as when a server ends in the middle of the client's opening (the helper preloaded
# into the program holds the notifications of the client it has, so no shutdown call
# comes), and starts again at once: the program notices that its device no longer
# calls back, says so, and plays on the new server.
#
# no-audio: no JACK server and no sound card (ALSA without configuration): the
# program opens its window and quits in order all the same; then, with a settings
# file nested 300,000 levels deep in its place, it starts again, sets that file
# aside as TornavelLurio.settings.bad (unchanged) and runs on its defaults.
#
# Every process it starts is stopped by its process id.
set -euo pipefail

mode="$1"
program="$2"
probe="$3"
close_window="$4"
snapshot="$5"
stop_on_client="${6:-}"
ends_at_join="${7:-}"
notifications_held="${8:-}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/test_display.sh"

work="$(mktemp -d)"
jackd_pid=""
other_jackd_pid=""
program_pid=""

cleanup()
{
    if [ -n "$program_pid" ]; then kill "$program_pid" 2> /dev/null || true; wait "$program_pid" 2> /dev/null || true; fi
    if [ -n "$jackd_pid" ]; then kill "$jackd_pid" 2> /dev/null || true; wait "$jackd_pid" 2> /dev/null || true; fi
    if [ -n "$other_jackd_pid" ]; then kill "$other_jackd_pid" 2> /dev/null || true; wait "$other_jackd_pid" 2> /dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    # The end of each log; a sanitizer's report whole (it is longer than that end).
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $log" >&2
        if grep -q "Sanitizer" "$log"; then cat "$log" >&2; else tail -n 30 "$log" >&2; fi
    done
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for()
{
    local seconds="$1"
    shift
    local i
    for i in $(seq 1 $((seconds * 10))); do
        if "$@" > /dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# A fresh user: the settings go to $XDG_CONFIG_HOME/Brevin.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
settings="$XDG_CONFIG_HOME/Brevin/TornavelLurio.settings"

start_display "$work"

# A real window manager has these atoms; a bare X server has them only once
# someone asks for them, and JUCE looks them up without creating them.
"$close_window" --prepare

# A private JACK server name, so the test never meets another server.
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER="lurio-smoke-$$"

# Starts the private JACK server: rate and buffer size as given (default 44100, 512).
start_jack()
{
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r "${1:-44100}" -p "${2:-512}" -C 2 -P 2 \
        >> "$work/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for 60 jack_lsp || fail "the JACK server did not start"
}

if [ "$mode" != no-audio ]; then
    start_jack
else
    # No sound card: ALSA without any configuration knows no device.
    : > "$work/empty-alsa.conf"
    export ALSA_CONFIG_PATH="$work/empty-alsa.conf"
fi

window_ids() { xdotool search --name '^Tornavel Lurio$' 2> /dev/null || true; }
window_count() { window_ids | grep -c . || true; }
has_window() { [ "$(window_count)" -ge 1 ]; }
# All four ports, in one listing (a listing may fail on a loaded server: wait_for
# asks again).
has_all_ports()
{
    local ports port
    ports="$(jack_lsp)" || return 1
    for port in in_1 in_2 out_1 out_2; do
        grep -q "^Tornavel Lurio:$port\$" <<< "$ports" || return 1
    done
}

start_program()
{
    "$program" > "$work/program-$1.log" 2>&1 &
    program_pid=$!
    wait_for 60 has_window || fail "run $1: no window"
}

# Closes the window as a window manager does for the user's click, and waits for an
# orderly end. A sanitizer build on a loaded machine may take a while to save, leave
# JACK and check its heap at exit: the wait is long, and the request is sent again
# every 15 s in case the first one came while the window was not yet listening.
close_program()
{
    local id
    id="$(window_ids | head -n 1)"
    "$close_window" "$id" || fail "cannot send the close request"
    local i status=""
    for i in $(seq 1 1200); do
        if ! kill -0 "$program_pid" 2> /dev/null; then
            status=0
            wait "$program_pid" || status=$?
            break
        fi
        if [ $((i % 150)) = 0 ]; then
            id="$(window_ids | head -n 1)"
            [ -z "$id" ] || "$close_window" "$id" || true
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "the program did not quit within 120 s after its window was closed"
    [ "$status" = 0 ] || fail "the program quit with status $status"
    echo "the program quit $((i / 10)) s after its window was closed"
    program_pid=""
}

# The artefacts folder: $LURIO_ARTEFACTS_DIR, else artefacts/ in the build folder
# (the program is <build>/TornavelLurio_artefacts/<config>/Standalone/TornavelLurio).
artefacts="${LURIO_ARTEFACTS_DIR:-$(cd "$(dirname "$program")/../../.." && pwd)/artefacts}"
mkdir -p "$artefacts"

setting() { grep -o "name=\"$1\" val=\"[^\"]*\"" "$settings" | sed 's/^.*val="//; s/"$//'; }

check_settings_written()
{
    [ -f "$settings" ] || fail "no settings file at $settings"
    local key
    for key in audioDeviceState filterState mainWindowPos; do
        grep -q "name=\"$key\"" "$settings" || fail "the settings file has no $key"
    done
    setting filterState | base64 -d > "$work/state.bin" 2> /dev/null || fail "filterState is not base64"
    grep -a -q '<brevinPatch' "$work/state.bin" || fail "filterState holds no processor state"
    # Nothing new and visible in the home folder but the panel's presets and settings
    # in Documents/Brevin.
    if ls "$HOME" | grep -qv '^Documents$'; then fail "visible files in the home folder: $(ls "$HOME")"; fi
    if [ -d "$HOME/Documents" ] && ls "$HOME/Documents" | grep -qv '^Brevin$'; then
        fail "visible files in the documents folder: $(ls "$HOME/Documents")"
    fi
}

# The program's notices (no sound, a stored setup not used) are the only thing of
# their colour in the window.
notice_colour=FFB000
notice_pixels()
{
    "$snapshot" "$(window_ids | head -n 1)" "$work/window.png" "$notice_colour" | cut -d ' ' -f 1
}
notice_shown() { [ "$(notice_pixels)" -gt 0 ]; }
notice_gone() { [ "$(notice_pixels)" = 0 ]; }

# Whether run $1's log has the line $2.
logged() { grep -q -F "$2" "$work/program-$1.log"; }

# A settings file with this device entry (the value's XML as the file keeps it).
write_device_entry()
{
    mkdir -p "$(dirname "$settings")"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '' '<PROPERTIES>' "  $1" '</PROPERTIES>' > "$settings"
}

#------------------------------------------------------------------------------
if [ "$mode" = no-audio ]; then
    start_program 1
    [ "$(window_count)" = 1 ] || fail "expected one window, found $(window_count)"
    close_program
    check_settings_written
    echo "no audio device: the window opened and the program quit in order"

    # 2.1 MB of elements nested 300,000 deep inside the first value.
    { printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="audioDeviceState">'
      printf '<a>%.0s' $(seq 300000); } > "$work/nested.settings"
    cp "$work/nested.settings" "$settings"
    start_program 2
    [ -f "$settings.bad" ] || fail "the nested settings file was not set aside as $settings.bad"
    cmp -s "$work/nested.settings" "$settings.bad" || fail "the set-aside settings file differs from the nested one"
    grep -q "kept as $settings.bad" "$work/program-2.log" || fail "the program did not say where the settings file went"
    close_program
    check_settings_written
    echo "a settings file nested 300,000 deep: set aside, and the program ran and quit in order"
    exit 0
fi

if [ "$mode" = jack-restart ]; then
    log_count() { grep -c -F "$1" "$work/program-1.log" || true; }
    stopped_logged() { [ "$(log_count 'No sound: the JACK server stopped.')" -ge "$1" ]; }
    back_logged() { [ "$(log_count 'the audio device plays again (JACK: system)')" -ge "$1" ]; }
    start_program 1
    wait_for 60 has_all_ports || fail "the program did not register with JACK"
    "$probe" "Tornavel Lurio" 2 || fail "audio does not pass through the program"
    notice_gone || fail "the window shows the notice's colour while the program plays"

    cycles=3
    for cycle in $(seq 1 $cycles); do
        kill "$jackd_pid"
        wait "$jackd_pid" 2> /dev/null || true
        jackd_pid=""
        echo "cycle $cycle: the JACK server stopped"

        wait_for 60 stopped_logged "$cycle" || fail "cycle $cycle: the program did not say that the server stopped"
        wait_for 60 notice_shown || fail "cycle $cycle: no notice in the window"
        cp "$work/window.png" "$artefacts/standalone-jack-stopped-$cycle.png"
        kill -0 "$program_pid" || fail "cycle $cycle: the program ended when the server stopped"
        echo "cycle $cycle: the notice shows ($(notice_pixels) pixels)"

        # The second time the server comes back at another rate and buffer size.
        if [ "$cycle" = 2 ]; then start_jack 48000 256; else start_jack; fi
        wait_for 60 has_all_ports || fail "cycle $cycle: the program's ports did not come back"
        "$probe" "Tornavel Lurio" 2 || fail "cycle $cycle: audio does not pass after the server came back"
        wait_for 60 back_logged "$cycle" || fail "cycle $cycle: the program did not say that it plays again"
        wait_for 60 notice_gone || fail "cycle $cycle: the notice stayed after the sound came back"
        echo "cycle $cycle: ports back, the tone passes, the notice is gone"
    done
    cp "$work/window.png" "$artefacts/standalone-jack-back.png"

    close_program
    check_settings_written
    echo "the JACK server stopped and came back $cycles times: the program played again each time"
    exit 0
fi

if [ "$mode" = jack-late-server ]; then
    # Run 1: the stored choice is JACK ("system" for both, one input), and the program
    # starts before the server: it says so, and takes the server when it starts.
    write_device_entry '<VALUE name="audioDeviceState"><DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" audioDeviceInChans="1" audioDeviceOutChans="11"/></VALUE>'
    kill "$jackd_pid"
    wait "$jackd_pid" 2> /dev/null || true
    jackd_pid=""
    start_program 1
    wait_for 60 logged 1 'No sound: no JACK server runs. Waiting for it to start...' ||
        fail "run 1: the program did not say that no JACK server runs"
    wait_for 60 notice_shown || fail "run 1: no notice in the window"
    cp "$work/window.png" "$artefacts/standalone-no-jack-server.png"
    echo "run 1: started without a server, the notice shows ($(notice_pixels) pixels)"
    start_jack
    wait_for 60 has_all_ports || fail "run 1: the program did not take the server when it started"
    "$probe" "Tornavel Lurio" 2 || fail "run 1: audio does not pass after the server started"
    wait_for 60 notice_gone || fail "run 1: the notice stayed after the sound came"
    close_program
    for attribute in 'deviceType="JACK"' 'audioInputDeviceName="system"' 'audioDeviceInChans="1"'; do
        grep -q "$attribute" "$settings" || fail "run 1: the stored choice lost $attribute: $(grep audioDeviceState "$settings")"
    done
    echo "run 1: the server was taken when it started; the stored choice is kept"

    # Run 2: the entry cut short, with the server running: the default device plays,
    # the window says that the stored setup was not used, and the cut entry goes.
    write_device_entry '<VALUE name="audioDeviceState" val="&lt;DEVICESETUP"/>'
    start_program 2
    wait_for 60 has_all_ports || fail "run 2: the program did not register with JACK"
    "$probe" "Tornavel Lurio" 2 || fail "run 2: audio does not pass"
    logged 2 'the stored audio device setup is not used' || fail "run 2: the log does not say that the entry was not used"
    wait_for 60 notice_shown || fail "run 2: no notice in the window"
    cp "$work/window.png" "$artefacts/standalone-device-entry-not-used.png"
    close_program
    grep -q 'val="&lt;DEVICESETUP"' "$settings" && fail "run 2: the cut entry was stored again"
    echo "run 2: a cut device entry: the default device played, the window said so"
    exit 0
fi

if [ "$mode" = jack-server-ends-at-opening ]; then
    other_server="$JACK_DEFAULT_SERVER-other"
    jackd --no-realtime -n "$other_server" -d dummy -r 44100 -p 512 -C 2 -P 2 >> "$work/jackd-other.log" 2>&1 &
    other_jackd_pid=$!
    wait_for 60 env JACK_DEFAULT_SERVER="$other_server" jack_lsp || fail "the second JACK server did not start"

    LD_PRELOAD="$ends_at_join" LURIO_END_SERVER="$other_jackd_pid" LURIO_END_SERVER_LOG="$work/database.log" \
        "$program" > "$work/program-1.log" 2>&1 &
    program_pid=$!
    window_or_end() { has_window || ! kill -0 "$program_pid" 2> /dev/null; }
    wait_for 60 window_or_end || fail "no window"
    if ! kill -0 "$program_pid" 2> /dev/null; then
        status=0
        wait "$program_pid" || status=$?
        program_pid=""
        fail "the program ended with status $status (a JACK server ended while it opened its client); $(cat "$work/database.log" 2> /dev/null | tr '\n' ' ')"
    fi
    wait_for 60 has_all_ports || fail "the program did not register with JACK"
    "$probe" "Tornavel Lurio" 1 || fail "audio does not pass through the program"
    kill -0 "$program_pid" || fail "the program ended"
    [ ! -s "$work/database.log" ] || fail "the program opened JACK's metadata database: $(tr '\n' ' ' < "$work/database.log")"
    close_program
    echo "another JACK server may end while the program opens its client: the program never opened the database they share"
    exit 0
fi

if [ "$mode" = jack-server-ends-unheard ]; then
    LD_PRELOAD="$notifications_held" LURIO_HOLD_LOG="$work/held.log" "$program" > "$work/program-1.log" 2>&1 &
    program_pid=$!
    wait_for 60 has_window || fail "no window"
    wait_for 60 has_all_ports || fail "the program did not register with JACK"
    "$probe" "Tornavel Lurio" 1 || fail "audio does not pass through the program"

    # From the signal on, the library's next read of a notification waits for good; a
    # client that comes and goes (the listing's) makes the server notify the program.
    kill -USR2 "$program_pid"
    notification_held() { jack_lsp > /dev/null 2>&1 || true; [ -s "$work/held.log" ]; }
    wait_for 60 notification_held || fail "the program's JACK library read no notification after the signal"

    kill "$jackd_pid"
    wait "$jackd_pid" 2> /dev/null || true
    jackd_pid=""
    echo "the JACK server ended unheard"
    start_jack
    wait_for 60 has_all_ports || fail "the program's ports did not come back after the server ended unheard"
    "$probe" "Tornavel Lurio" 1 || fail "audio does not pass on the new server"
    # Noticed by the silence, not by the library (which would mean that the test did
    # not hold its notifications): the first word of the loss follows the silence.
    line_of() { grep -n -F "$1" "$work/program-1.log" | head -n 1 | cut -d : -f 1; }
    silence_line="$(line_of 'has not called back for')"
    no_sound_line="$(line_of 'No sound: the JACK server stopped.')"
    [ -n "$silence_line" ] || fail "the program did not say why it took the device as stopped"
    [ -n "$no_sound_line" ] || fail "the program did not say that there was no sound"
    [ "$silence_line" -lt "$no_sound_line" ] || fail "the program heard the server's end: the notifications were not held"
    kill -0 "$program_pid" || fail "the program ended"
    close_program
    check_settings_written
    echo "a JACK server that ended unheard: the program noticed the silence, and plays on the new server"
    exit 0
fi

if [ "$mode" = jack-quick-restarts ]; then
    # Sequences of quick restarts, as a user makes them trying buffer sizes one after
    # another: in each sequence the server is stopped and started again 6 to 9 times,
    # down and up for 0.5 to 3 s each time (from a fixed seed, the same in every run).
    # Every other stop comes at the moment the program reconnects to the new server
    # (jack_stop_on_client), which a quick restart hits now and then by chance. After
    # each sequence the server stays up: the program's ports come back and the tone
    # passes, without a restart of the program.
    RANDOM=4141
    pause()
    {
        local ms=$((500 + RANDOM % 2500))
        sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    }
    stop_jack()
    {
        kill "$jackd_pid" 2> /dev/null || true
        wait "$jackd_pid" 2> /dev/null || true
        jackd_pid=""
    }
    start_program 1
    wait_for 60 has_all_ports || fail "the program did not register with JACK"
    "$probe" "Tornavel Lurio" 1 || fail "audio does not pass through the program"

    sequences=3
    timed=0
    for sequence in $(seq 1 $sequences); do
        restarts=$((6 + RANDOM % 4))
        stop_jack
        for restart in $(seq 1 "$restarts"); do
            pause
            if [ $((restart % 2)) = 0 ]; then
                # Started without waiting: the watcher connects as soon as it can.
                jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 -C 2 -P 2 \
                    >> "$work/jackd.log" 2>&1 &
                jackd_pid=$!
                stop_status=0
                "$stop_on_client" "Tornavel Lurio" "$jackd_pid" || stop_status=$?
                case "$stop_status" in
                    0) timed=$((timed + 1)) ;;
                    3) pause ;;
                    4) echo "sequence $sequence, restart $restart: the program did not reconnect within 20 s" ;;
                    *) fail "sequence $sequence: the server could not be watched" ;;
                esac
            else
                start_jack
                pause
            fi
            stop_jack
        done
        pause
        start_jack
        kill -0 "$program_pid" || fail "sequence $sequence: the program ended"
        wait_for 60 has_all_ports || fail "sequence $sequence ($restarts restarts, $timed stops so far at the program's reconnection): the program's ports did not come back; its log says 'plays again' $(grep -c 'plays again' "$work/program-1.log") times"
        "$probe" "Tornavel Lurio" 1 || fail "sequence $sequence: audio does not pass after the restarts"
        echo "sequence $sequence: $restarts restarts ($timed stops so far at the program's reconnection); ports back, the tone passes"
    done
    [ "$timed" -gt 0 ] || fail "no stop came at the program's reconnection"

    close_program
    check_settings_written
    echo "$sequences sequences of quick restarts of the JACK server: the program played again after each"
    exit 0
fi

# Run 1: first start.
start_program 1
wait_for 60 has_all_ports || fail "the program did not register all four JACK ports: $(jack_lsp 2>&1 | tr '\n' ' ')"
echo "registered with JACK: $(jack_lsp | grep -c '^Tornavel Lurio:') ports"

"$probe" "Tornavel Lurio" 2 || fail "audio does not pass through the program"

# A second launch while the program runs: it ends by itself and opens no window.
second_status=0
timeout 60 "$program" > "$work/program-second.log" 2>&1 || second_status=$?
[ "$second_status" = 0 ] || fail "the second launch ended with status $second_status"
[ "$(window_count)" = 1 ] || fail "a second launch left $(window_count) windows"
kill -0 "$program_pid" || fail "the first program did not survive the second launch"
echo "a second launch opened no second window"

close_program
check_settings_written
jack_lsp | grep -q '^Tornavel Lurio:' && fail "the program's JACK ports outlived it"
echo "run 1: quit in order, settings written"

# Run 2: another stored state (current program 7) and window position.
grep -a -q 'activePreset="0"' "$work/state.bin" || fail "the stored state has no activePreset=\"0\" to change"
LC_ALL=C sed 's/activePreset="0"/activePreset="7"/' "$work/state.bin" > "$work/state-7.bin"
base64 -w 0 < "$work/state-7.bin" > "$work/state-7.txt"
awk -v statefile="$work/state-7.txt" '
    BEGIN { getline state < statefile }
    /name="filterState"/   { sub(/val="[^"]*"/, "val=\"" state "\"") }
    /name="mainWindowPos"/ { sub(/val="[^"]*"/, "val=\"123 145 650 674\"") }
    { print }' "$settings" > "$work/settings-2" && mv "$work/settings-2" "$settings"

start_program 2
geometry="$(xdotool getwindowgeometry "$(window_ids | head -n 1)")"
echo "$geometry" | grep -q 'Position: 123,145' || fail "the window position was not restored: $geometry"
close_program
check_settings_written
cmp -s "$work/state.bin" "$work/state-7.bin" || fail "the stored processor state did not come back"
setting mainWindowPos | grep -q '^123 145 650 ' || fail "the window position was not stored again: $(setting mainWindowPos)"
echo "run 2: the processor state and the window position came back"
