#!/usr/bin/env bash
# Renders the window under Xvfb and saves PNGs of it under docs/:
#
#   screenshot-waiting.png, screenshot-pass.png, screenshot-fail.png        at the opening 1180 x 780
#   screenshot-waiting-700.png, screenshot-pass-700.png, screenshot-fail-700.png   700 px wide,
#                                               the latter two scrolled to the result panel
#   screenshot-pass-scale-1.5.png                                           with QT_SCALE_FACTOR=1.5
#   worksheet-1180.png, worksheet-900.png, worksheet-700.png                the worksheet window with a
#                                               filled DC and AC plan, at those widths and 780 px high
#   worksheet-scale-1.5.png                                                 the same, 1180 px, scaled 1.5
#   worksheet-record-pdf.png                                                the first page of its record
#                                               as Export PDF writes it, at 80 dpi
#   dmm-verify-record.png                                                   dmm-verify's html record of
#                                               docs/record-example.csv, in headless Chromium
#
#   scripts/screenshots.sh <build-dir>
#
# Each shot starts the program afresh and types into it through the keyboard, the way a user would:
# Norvik KV7140, DC Voltage, range 4 V, reading 1.5 V at 23 °C, with the reference 1,5002 V (inside
# the permitted interval) or 1,5004 V (outside it). The window runs without a window manager, so the
# shots hold the window's contents without frame or title bar. The worksheet shots come from the
# worksheet_screenshot program of the tests (offscreen), which builds the worksheet itself.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -ne 1 ]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi
build_dir="$(cd "$1" && pwd)"
program="$build_dir/app/dmm_accuracy_calculator"
worksheet_program="$build_dir/app/worksheet_screenshot"
docs="$root/docs"
for built in "$program" "$worksheet_program"; do
    [ -x "$built" ] || {
        echo "no program at $built: build first (scripts/build.sh, with the tests)" >&2
        exit 1
    }
done

"$root/scripts/install-dependencies.sh" screenshots
mkdir -p "$docs"

scratch="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Room for the 1.5-scaled window (1770 x 1170). -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || {
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
}
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"

window=""
start_program() { # [environment assignments...]
    env "$@" "$program" >>"$scratch/app.log" 2>&1 &
    app_pid=$!
    window="$(timeout 20 xdotool search --sync --onlyvisible --name 'Verification' | head -n1)"
    [ -n "$window" ] || {
        echo "the window did not appear; program output:" >&2
        cat "$scratch/app.log" >&2
        exit 1
    }
    # Without a window manager the window is active once it holds the input focus.
    xdotool windowfocus --sync "$window"
    sleep 1
}

stop_program() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

press() {
    xdotool key --delay 60 "$@"
    sleep 0.3
}

type_text() {
    xdotool type --delay 40 "$1"
    sleep 0.3
}

# The window opens with the focus on its scroll area; the first Tab reaches the instrument list, and
# Tab then walks the form top to bottom. Down picks the first instrument, KV7140, whose first
# function is DC Voltage; Down in the range list moves from 400 mV to 4 V, and the input unit follows
# to V. The DC form shows no frequency or crest-factor input, so two Tabs from the reading reach the
# button. The retitled window tells whether the keys reached the instrument list.
enter_measurement() { # reference
    press Tab Down             # instrument: Norvik KV7140
    case "$(xdotool getwindowname "$window")" in
        *KV7140*) ;;
        *)
            echo "the keyboard did not reach the instrument list (window title: $(xdotool getwindowname "$window"))" >&2
            exit 1
            ;;
    esac
    press Tab Tab Down         # function stays DC Voltage; range: 4 V
    press Tab Tab Tab          # unit, accuracy-only box, reference
    type_text "$1"
    press Tab                  # reading
    type_text "1.5"
}

calculate() {
    press Tab Tab              # temperature (23), button
    press space
    sleep 0.5
}

# In the narrow layout the result panel sits below the form; the mouse wheel brings it into view.
scroll_down() { # clicks
    xdotool mousemove --window "$window" 350 400 click --repeat "$1" --delay 50 5
    sleep 0.5
}

shoot() { # name
    xdotool mousemove --window "$window" 1 1 # keep the pointer off the buttons
    sleep 0.3
    import -window "$window" "png:$docs/$1.png"
    echo "saved docs/$1.png ($(identify -format '%w x %h' "$docs/$1.png"))"
}

for width in 1180 700; do
    suffix=""
    [ "$width" -ne 1180 ] && suffix="-$width"
    for state in waiting pass fail; do
        start_program
        if [ "$width" -ne 1180 ]; then
            xdotool windowsize --sync "$window" "$width" 780
            sleep 0.5
        fi
        case "$state" in
            waiting) enter_measurement "1,5002" ;;
            pass) enter_measurement "1,5002" && calculate ;;
            fail) enter_measurement "1,5004" && calculate ;;
        esac
        [ "$state" != waiting ] && [ "$width" -ne 1180 ] && scroll_down 10
        shoot "screenshot-$state$suffix"
        stop_program
    done
done

start_program QT_SCALE_FACTOR=1.5
enter_measurement "1,5002"
calculate
shoot "screenshot-pass-scale-1.5"
stop_program

for width in 1180 900 700; do
    QT_QPA_PLATFORM=offscreen "$worksheet_program" "$docs/worksheet-$width.png" "$width" 780
    echo "saved docs/worksheet-$width.png ($(identify -format '%w x %h' "$docs/worksheet-$width.png"))"
done
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1.5 "$worksheet_program" "$docs/worksheet-scale-1.5.png" 1180 780
echo "saved docs/worksheet-scale-1.5.png ($(identify -format '%w x %h' "$docs/worksheet-scale-1.5.png"))"
QT_QPA_PLATFORM=offscreen "$worksheet_program" "$scratch/worksheet-record.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$scratch/worksheet-record.pdf" "$docs/worksheet-record-pdf"
echo "saved docs/worksheet-record-pdf.png ($(identify -format '%w x %h' "$docs/worksheet-record-pdf.png"))"

# dmm-verify's html record of the example file, as a browser shows it.
"$build_dir/cli/dmm-verify" --format html --decision-rule guard --statement non-binary --itp 0.95 \
    --meta "Serial number=KV-2231-0457" --meta "Calibrator=Multifunction calibrator, SN 8812" \
    --meta "Technician=R. Okafor" --meta "Date=2026-12-15" \
    "$root/docs/record-example.csv" >"$scratch/record.html" || true  # exit 1: the example has failures
chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-first-run --user-data-dir="$scratch/chromium" --hide-scrollbars \
    --window-size=1100,1640 --screenshot="$docs/dmm-verify-record.png" "file://$scratch/record.html" 2>/dev/null
echo "saved docs/dmm-verify-record.png ($(identify -format '%w x %h' "$docs/dmm-verify-record.png"))"
