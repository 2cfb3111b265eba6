# Shared helpers of the Windows build and test scripts. Sourced, not run.

KWOB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KWOB_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/kwob
KWOB_WX_LINK=$KWOB_CACHE/wx-msw

if [ "$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi

log() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; }

# Installs the named Debian packages that are not installed yet.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing ${missing[*]}"
    if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
        $SUDO apt-get update
        $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# The cross compilers every Windows build needs.
MINGW_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                mingw-w64-x86-64-dev cmake ninja-build make)

# The fixture DLLs of the test suites are built for x86-64 and x86.
FIXTURE_PACKAGES=(gcc-mingw-w64-i686-posix)
