# Shared by the scripts in this folder: package installation and paths. Source it; do not run it.

KWOB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The user's cache of what the scripts build once for every clone: the toolkits, the Debian 11
# roots and the compiler cache.
KWOB_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/kwob

# Packages that the native build and its tests need on Debian.
KWOB_NATIVE_PACKAGES=(
  cmake ninja-build g++ pkg-config libwxgtk3.2-dev libgtest-dev libgmock-dev
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  libyaml-cpp-dev nlohmann-json3-dev libgtk-3-dev ccache
)

# Runs a command as root (directly when already root, else through sudo).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Runs a command that uses apt (apt-get update, install, source) while holding the lock of
# these scripts' apt work: scripts that run side by side (scripts/test builds wxWidgets in the
# background) take turns instead of failing on apt's own locks.
with_apt_lock() {
  local lock=${TMPDIR:-/tmp}/kwob-apt.lock
  [ -e "$lock" ] || : >"$lock"
  { flock 8 && "$@"; } 8<"$lock"
}

# Installs the Debian packages named that are not installed yet; does nothing when all are.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  with_apt_lock as_root apt-get update -qq
  with_apt_lock as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Exports SOURCE_DATE_EPOCH as the commit's time: GCC takes __DATE__ from it. The release
# (scripts/release) ships the builds that the suites test, so they are compiled with it too.
export_source_date() {
  SOURCE_DATE_EPOCH=$(git -C "$KWOB_ROOT" log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
}

# The cmake options of a build that the suites test: the compiler cache (ccache) in the user's
# cache folder (cmake/compiler-cache.cmake), or none when ccache is not installed.
compiler_cache_options() {
  if command -v ccache >/dev/null; then
    echo "-DKWOB_COMPILER_CACHE=$KWOB_CACHE/ccache"
  else
    echo "-DKWOB_COMPILER_CACHE="
  fi
}

# Configures and builds the native program and tests (build/default).
build_native() {
  export_source_date
  cmake --preset default "$(compiler_cache_options)" >/dev/null
  cmake --build --preset default
}
