# Shared by ./test and ./run: step messages and installing the Debian packages the project needs.

# The Windows builds use mingw-w64's Win32 thread model (no winpthread in the programs); the
# 32-bit build's tests need Wine's 32-bit loader, wine32 of the i386 architecture.
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev llvm-14 clang-tools-14 googletest
    g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 mingw-w64-i686-dev
    wine64 wine wine32:i386 fonts-wine xvfb xdotool imagemagick socat python3-serial
    python3-pymodbus mbpoll)

# How many jobs each build and each ctest run takes: JOBS from the environment (a whole number
# from 1, e.g. `JOBS=4 ./test`), else one per processor.
JOBS=${JOBS:-$(nproc)}
case "$JOBS" in
'' | *[!0-9]* | 0*)
    echo "JOBS must be a whole number from 1, not '$JOBS'" >&2
    exit 2
    ;;
esac

CURRENT_STEP=""
say() { printf '==> %s\n' "$*"; }
step() {
    CURRENT_STEP="$1"
    say "$1"
}
on_error() { printf '==> FAILED at step: %s\n' "${CURRENT_STEP:-start}" >&2; }
trap on_error ERR
fail_with_log() {
    tail -n 30 "$1" >&2
    false
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        say "all packages present"
        return
    fi
    say "installing: ${missing[*]}"
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "${missing[@]}" >/dev/null
}
