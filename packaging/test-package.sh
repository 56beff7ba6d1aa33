#!/usr/bin/env bash
# Builds the Debian package from a build directory, unpacks it into a scratch root and checks what a
# user would get: files in their places, valid desktop metadata, and a program that starts.
#
#   packaging/test-package.sh <build-dir>
#
# The build directory is configured (Ninja, RelWithDebInfo) when it is new and built before packing.
# Ends with "package: N passed, M failed" and exits non-zero when a check failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -ne 1 ]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi
build_dir="$(mkdir -p "$1" && cd "$1" && pwd)"

app_id="org.dmmtools.AccuracyCalculator"
icon_name="dmm-accuracy-calculator"
icon_sizes=(16 24 32 48 64 128 256)

"$root/scripts/install-dependencies.sh" package

if [ -f "$build_dir/CMakeCache.txt" ]; then
    # Reconfigure so that tools installed since the first configure (rsvg-convert) are found.
    cmake "$build_dir" >/dev/null
else
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir"

scratch="$(mktemp -d)"
xvfb_pid=""
x_app_pid=""
cleanup() {
    [ -n "$x_app_pid" ] && kill "$x_app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
(cd "$build_dir" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log") || {
    cat "$scratch/cpack.log"
    exit 1
}
debs=("$scratch"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected exactly one .deb from cpack, found: ${debs[*]}" >&2
    exit 1
fi
deb="${debs[0]}"
echo "== $(basename "$deb")"
dpkg-deb -I "$deb"
tree="$scratch/root"
dpkg-deb -x "$deb" "$tree"

passed=0
failed=0
check() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok    $what"
        passed=$((passed + 1))
    else
        echo "FAIL  $what"
        failed=$((failed + 1))
    fi
}

field() { dpkg-deb -f "$deb" "$1"; }
project_version="$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
depends="$(field Depends || true)"

echo "== control fields"
check "package name is dmm-accuracy-calculator" test "$(field Package)" = dmm-accuracy-calculator
check "version $(field Version) is the project version $project_version" test "$(field Version)" = "$project_version"
check "maintainer is set" test -n "$(field Maintainer)"
check "section is set" test -n "$(field Section)"
check "description has a summary and a long text" test "$(field Description | wc -l)" -gt 2
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    check "Depends names $library" grep -q "\\b$library\\b" <<<"$depends"
done

echo "== files"
check "every file lies under /usr" test -z "$(cd "$tree" && find . -mindepth 1 -maxdepth 1 ! -name usr)"

binaries=()
while IFS= read -r path; do binaries+=("$path"); done < <(
    find "$tree/usr/lib" -type f -name dmm_accuracy_calculator -path '*/dmm-accuracy-calculator/*' 2>/dev/null)
check "one dmm_accuracy_calculator under lib/dmm-accuracy-calculator/" test ${#binaries[@]} -eq 1
binary="${binaries[0]:-$tree/missing/dmm_accuracy_calculator}"
resource_dir="$(dirname "$binary")"
check "the program is executable" test -x "$binary"
no_build_tree_runpath() { readelf -d "$binary" >/dev/null && ! readelf -d "$binary" | grep -qF "$build_dir"; }
check "the program carries no RUNPATH into the build tree" no_build_tree_runpath
check "style.qss lies beside the program, as in resources/" cmp -s "$resource_dir/style.qss" "$root/resources/style.qss"
check "worksheet.qss lies beside the program, as in resources/" cmp -s "$resource_dir/worksheet.qss" "$root/resources/worksheet.qss"
check "the example calibrator profile is installed" \
    cmp -s "$tree/usr/share/dmm-accuracy-calculator/examples/example-calibrator.json" \
    "$root/data/calibrators/example-calibrator.json"
check "DMM.ico lies beside the program, as in resources/" cmp -s "$resource_dir/DMM.ico" "$root/resources/DMM.ico"
check "the worksheet module lies beside the program" test -f "$resource_dir/dmm_worksheet_module.so"
exports_only_plugin_entry_points() {
    # Symbols of the core and of Qt's headers stay inside the module (the linker's own _end and the
    # like aside).
    test "$(nm -D --defined-only "$resource_dir/dmm_worksheet_module.so" | awk '$3 !~ /^_/ { print $3 }' |
        sort | tr '\n' ' ')" \
        = "qt_plugin_instance qt_plugin_query_metadata_v2 "
}
check "the worksheet module exports only its plug-in entry points" exports_only_plugin_entry_points

launcher="$tree/usr/bin/dmm-accuracy-calculator"
relative_link_to_binary() {
    local target
    target="$(readlink "$launcher")" || return 1
    # Debian wants links inside /usr relative, and only a relative link resolves in a scratch root.
    case "$target" in /*) echo "      absolute link target: $target" >&2; return 1 ;; esac
    test "$(readlink -f "$launcher")" = "$(readlink -f "$binary")"
}
check "bin/dmm-accuracy-calculator is a relative link to the program" relative_link_to_binary

desktop="$tree/usr/share/applications/$app_id.desktop"
metainfo="$tree/usr/share/metainfo/$app_id.metainfo.xml"
check "desktop entry $app_id.desktop" test -f "$desktop"
check "desktop entry runs dmm-accuracy-calculator" grep -qx 'Exec=dmm-accuracy-calculator' "$desktop"
check "desktop entry names the icon $icon_name" grep -qx "Icon=$icon_name" "$desktop"
png_of_size() { file -b "$1" | grep -q "^PNG image data, $2 x $2,"; }
for size in "${icon_sizes[@]}"; do
    check "hicolor ${size}x${size} icon is a ${size} x ${size} PNG" \
        png_of_size "$tree/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png" "$size"
done
svg_file() { file -b "$1" | grep -q "SVG"; }
check "hicolor scalable icon is an SVG" svg_file "$tree/usr/share/icons/hicolor/scalable/apps/$icon_name.svg"
check "metainfo $app_id.metainfo.xml" test -f "$metainfo"
check "metainfo launches $app_id.desktop" grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "metainfo names release $project_version" grep -q "<release version=\"$project_version\"" "$metainfo"

check "bin/dmm-verify is executable" test -x "$tree/usr/bin/dmm-verify"
man_page() {
    local page="$tree/usr/share/man/man1/dmm-verify.1"
    if [ -f "$page.gz" ]; then
        gzip -dc "$page.gz" | grep -q '^\.TH'
    else
        grep -q '^\.TH' "$page" 2>/dev/null
    fi
}
check "man page man1/dmm-verify.1 with a .TH header" man_page

echo "== validators"
check "desktop-file-validate" desktop-file-validate "$desktop"
check "appstreamcli validate --no-net" appstreamcli validate --no-net "$metainfo"

echo "== start-up"
# Still running when timeout stops it (status 124) means the window came up and sat in its event
# loop; any earlier exit is a failed start. Qt reports a style sheet it cannot parse on stderr.
runtime_dir="$scratch/runtime"
mkdir -m 700 "$runtime_dir"
starts_and_keeps_running() {
    local status=0
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime_dir" \
        timeout 3 "$launcher" >"$scratch/app.out" 2>"$scratch/app.err" || status=$?
    sed 's/^/      /' "$scratch/app.out" "$scratch/app.err"
    echo "      exit status $status"
    test "$status" -eq 124 && echo yes >"$scratch/app.started"
}
check "the program started through bin/dmm-accuracy-calculator keeps running for 3 s" starts_and_keeps_running
style_sheet_parsed() { test -s "$scratch/app.started" && ! grep -qi "could not parse" "$scratch/app.err"; }
check "Qt reported no style-sheet parse error at start-up" style_sheet_parsed

echo "== on an X display"
# Desktop shells match a window to its launcher entry by WM_CLASS, and the window icon shows that the
# program found DMM.ico beside itself although it was started through the link.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
window=""
if [ -s "$scratch/display" ]; then
    display=":$(head -n1 "$scratch/display")"
    DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime_dir" "$launcher" >/dev/null 2>&1 &
    x_app_pid=$!
    for _ in $(seq 100); do
        window="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | awk '/Verification"/ {print $1; exit}')"
        [ -n "$window" ] && break
        sleep 0.1
    done
fi
check "the window appears on Xvfb" test -n "$window"
if [ -n "$window" ]; then
    DISPLAY="$display" xprop -id "$window" WM_CLASS _NET_WM_ICON >"$scratch/xprop" 2>&1 || true
    wm_class="$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' "$scratch/xprop")"
    startup_wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
    icon_sizes_shown="$(grep -o 'Icon ([0-9]* x [0-9]*)' "$scratch/xprop" | tr '\n' ' ')"
    echo "      WM_CLASS class $wm_class; $icon_sizes_shown"
    check "WM_CLASS '$wm_class' is the desktop entry's StartupWMClass" test -n "$wm_class" -a "$wm_class" = "$startup_wm_class"
    # Only the sizes desktops draw window icons at are read from the file; larger views take the
    # installed icons.
    icon_set() { grep -q "Icon (16 x 16)" "$scratch/xprop" && grep -q "Icon (64 x 64)" "$scratch/xprop" &&
        ! grep -q "Icon (128 x 128)" "$scratch/xprop"; }
    check "the window icon comes from DMM.ico (16 to 64 px set on the window)" icon_set
fi

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
