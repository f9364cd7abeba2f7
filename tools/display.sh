# Shared by ./run and tools/screenshot: a Wine prefix that draws on an X display (the test
# prefix uses the null driver), and an Xvfb server for when there is no display.
# Source after tools/common.sh; every wait here is bounded.

DISPLAY_PREFIX="$PWD/build/windows/wineprefix-display"
XVFB_PID=""

# display_prefix_up [managed|unmanaged] [DPI]: sets the X11 prefix up once (tests/wine/prefix
# create) and leaves no Wine process running. Needs $DISPLAY. managed (on a desktop): the window
# manager manages the dialog (taskbar entry, moving, stacking) while Wine draws its frame.
# unmanaged (Xvfb, no window manager): Wine places the window itself, it takes the keyboard focus
# and closes without a stall. DPI (96 unless given): the prefix's LogPixels, in both places Wine
# reads it, so the dialog is laid out at that DPI.
display_prefix_up() {
    local managed=Y key
    [ "${1:-managed}" = unmanaged ] && managed=N
    source tests/wine/env "$DISPLAY_PREFIX"
    tests/wine/prefix create "$DISPLAY_PREFIX" x11
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f \
        >>"$DISPLAY_PREFIX.log" 2>&1 </dev/null
    for key in 'HKCU\Control Panel\Desktop' \
        'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        "$WINE" reg add "$key" /v LogPixels /t REG_DWORD /d "${2:-96}" /f \
            >>"$DISPLAY_PREFIX.log" 2>&1 </dev/null
    done
    display_prefix_down
}

# desktop_dpi: the DPI the X desktop asks for: Xft.dpi of its resources (which desktops set when
# they scale; read with xrdb, else xprop), else 96, and 96 outside 96 to 480. The X server's own
# resolution is not taken: it follows the size the screen reports (Xvfb says 100).
desktop_dpi() {
    local resources="" dpi
    if command -v xrdb >/dev/null; then
        resources=$(xrdb -query 2>/dev/null || true)
    elif command -v xprop >/dev/null; then
        resources=$(xprop -root RESOURCE_MANAGER 2>/dev/null || true)
    fi
    dpi=$(printf '%s\n' "$resources" | grep -o 'Xft\.dpi:[^0-9]*[0-9]*' | grep -o '[0-9]*$' |
        head -n 1 || true)
    if [ -z "$dpi" ] || [ "$dpi" -lt 96 ] || [ "$dpi" -gt 480 ]; then dpi=96; fi
    echo "$dpi"
}

# display_prefix_down: ends every Wine process of the display prefix.
display_prefix_down() {
    WINEPREFIX="$DISPLAY_PREFIX" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$DISPLAY_PREFIX" timeout 10 /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
}

# start_xvfb [WxH]: an Xvfb (1024x768 unless given) on the first free display number from :91;
# sets DISPLAY.
start_xvfb() {
    local n=91
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${1:-1024x768}x24" -nolisten tcp >build/xvfb.log 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    [ -e "/tmp/.X11-unix/X$n" ] || { say "Xvfb did not start (build/xvfb.log)"; return 1; }
    export DISPLAY=":$n"
}

stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

# wait_for_window NAME: the X window id of the first window with that name (bounded: 15 s).
wait_for_window() {
    local id=""
    for _ in $(seq 1 150); do
        id=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || return 1
    echo "$id"
}

# capture_window WINDOW OUT.png: the window's pixels once Wine has placed and painted it, that is
# two looks 0.1 s apart with the same geometry and the same pixels (bounded: 10 s; the last look
# is kept either way). Sets WIDTH, HEIGHT, X and Y to the window's geometry.
capture_window() {
    local previous="" current
    for _ in $(seq 1 100); do
        eval "$(xdotool getwindowgeometry --shell "$1")"
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
        current="$WIDTH $HEIGHT $X $Y $(identify -format '%#' "$2")"
        [ "$current" = "$previous" ] && return 0
        previous=$current
        sleep 0.1
    done
}
