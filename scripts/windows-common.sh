# Shared by the Windows build and test scripts, on top of lib.sh. Source it; do not run it.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

KWOB_WX_LINK=$KWOB_CACHE/wx-msw

log() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; }

# The cross compilers and build tools of every Windows build.
MINGW_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                mingw-w64-x86-64-dev cmake ninja-build make)

# The fixture DLLs of the test suites are built for x86-64 and x86.
FIXTURE_PACKAGES=(gcc-mingw-w64-i686-posix)
