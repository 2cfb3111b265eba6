# Shared by the scripts in this folder: package installation and paths. Source it; do not run it.

KWOB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages that the native build and its tests need on Debian.
KWOB_NATIVE_PACKAGES=(
  cmake ninja-build g++ pkg-config libwxgtk3.2-dev libgtest-dev libgmock-dev
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  libyaml-cpp-dev nlohmann-json3-dev libgtk-3-dev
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

# Configures and builds the native program and tests (build/default).
build_native() {
  cmake --preset default >/dev/null
  cmake --build --preset default
}
