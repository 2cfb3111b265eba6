# Debian 11 ("bullseye") systems in a folder, made with debootstrap: the portable program is
# built in one, so that it needs no newer glibc than 2.31, and tested in another that has only
# what a desktop has. Source it after windows-common.sh.
#
# A root is cached in the kwob cache folder, keyed by the suite and its package list, and made
# once (under a lock, as the toolkit builds are). A run never changes it: it sees the root
# through an overlay whose writes go to memory, in a mount namespace of its own, with the
# folders it works on mounted at their own paths. Making and entering a root needs root
# rights; without them, or without the package registry, the scripts say so and stop, so that
# nothing is built on the host by mistake.

DEBIAN11_SUITE=bullseye

# The portable program's build: Debian 11's compiler and its compiler cache, GTK 3's
# development files, yaml-cpp, nlohmann-json, CMake, ninja, and ImageMagick and Python for its
# icon and its tarball.
DEBIAN11_BUILD_PACKAGES=(g++ ccache make pkg-config cmake ninja-build python3 imagemagick
                         libgtk-3-dev libyaml-cpp-dev nlohmann-json3-dev)
# What a desktop has for a GTK 3 program: GTK and its dependencies, the loader of its SVG
# icons, and a font.
DEBIAN11_RUNTIME_PACKAGES=(libgtk-3-0 librsvg2-common fonts-dejavu-core)

APT_SOURCES_DIR=${KWOB_APT_SOURCES_DIR:-/etc/apt/sources.list.d}

# Says why a root cannot be had, in one line, and stops.
debian11_fail() {
    log "no Debian 11 root: $*"
    exit 1
}

# The Debian archive that this machine's apt uses: the first URI of the entry of
# debian.sources whose suites hold bookworm. Debian 11 is served from the same archive.
debian_registry_uri() {
    awk '
        function flush() { if (suites ~ /(^| )bookworm( |$)/ && uris != "" && !found) {
                               split(uris, list, " "); print list[1]; found = 1 }
                           suites = ""; uris = "" }
        /^[ \t]*$/ { flush(); next }
        /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
        /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
        END { flush() }' "$APT_SOURCES_DIR/debian.sources" 2>/dev/null
}

# The cache key of a root with the packages given.
debian11_key() {
    local kind=$1; shift
    printf '%s\n' "$DEBIAN11_SUITE" minbase amd64 $(printf '%s\n' "$@" | sort) |
        sha256sum | cut -c1-12 | sed "s/^/debian11-$kind-/"
}

debian11_need_root_rights() {
    [ "$(id -u)" -eq 0 ] || debian11_fail "debootstrap and chroot need root rights; run as root"
}

# The in-namespace half of debian11_run: $1 the root, $2 "overlay" or "writable", then the
# folders to mount, "--", the command.
DEBIAN11_ENTER='
set -e
root=$1 mode=$2; shift 2
if [ "$mode" = overlay ]; then
    layers=$(mktemp -d)
    mount -t tmpfs kwob-layers "$layers"
    mkdir "$layers/upper" "$layers/work" "$layers/merged"
    mount -t overlay kwob-root -o "lowerdir=$root,upperdir=$layers/upper,workdir=$layers/work" \
        "$layers/merged"
    root=$layers/merged
fi
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
[ "$mode" = writable ] || mount -t tmpfs tmpfs "$root/tmp"
while [ "$1" != -- ]; do
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    shift
done
shift
exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LC_ALL=C.UTF-8 TZ=UTC $DEBIAN11_ENV "$@"
'

# Runs a command in the root $1: debian11_run ROOT [--writable] [--bind DIR]... -- COMMAND...
# Each DIR is mounted at its own path, writable; everything else the command writes is gone
# when it ends (with --writable it stays in the root: only for making it). The command gets
# a clean environment, plus the NAME=VALUE words of DEBIAN11_ENV.
debian11_run() {
    local root=$1 mode=overlay binds=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        case "$1" in
            --writable) mode=writable ;;
            --bind) binds+=("$2"); shift ;;
        esac
        shift
    done
    shift
    debian11_need_root_rights
    DEBIAN11_ENV=${DEBIAN11_ENV:-} unshare --mount --propagation private \
        bash -c "$DEBIAN11_ENTER" debian11-enter "$root" "$mode" "${binds[@]}" -- "$@"
}

# Makes the root $1 with the packages given, from the archive $2.
debian11_make() {
    local root=$1 uri=$2; shift 2
    rm -rf "$root"
    debootstrap --variant=minbase "$DEBIAN11_SUITE" "$root" "$uri"
    debian11_run "$root" --writable -- apt-get update
    DEBIAN11_ENV=DEBIAN_FRONTEND=noninteractive debian11_run "$root" --writable -- \
        apt-get install -y --no-install-recommends "$@"
    debian11_run "$root" --writable -- apt-get clean
    rm -rf "$root"/var/lib/apt/lists/* "$root"/var/log/* "$root"/var/cache/debconf/*-old
}

# The path of a cached root, made first when it is not there:
# debian11_root KIND PACKAGE... (KIND names it: build, runtime).
debian11_root() {
    local kind=$1; shift
    local key
    key=$(debian11_key "$kind" "$@")
    local root=$KWOB_CACHE/$key
    debian11_need_root_rights
    mkdir -p "$KWOB_CACHE"
    exec 8>"$KWOB_CACHE/$key.lock"
    flock 8
    if [ ! -f "$root.packages" ]; then
        local uri
        uri=$(debian_registry_uri)
        [ -n "$uri" ] || debian11_fail "$APT_SOURCES_DIR/debian.sources names no archive for bookworm"
        ensure_packages debootstrap >&2
        local started=$SECONDS build_log=$KWOB_CACHE/$key.log
        log "making the Debian 11 root ($kind) from $uri; its output goes to $build_log"
        # A job of its own, so that errexit holds inside it.
        debian11_make "$root" "$uri" "$@" >"$build_log" 2>&1 &
        if ! wait $!; then
            local reason
            reason=$(grep -m1 -E '^(E|W): |Failure|Couldn.t' "$build_log" | cut -c1-160 || true)
            debian11_fail "making it failed (${reason:-no network to the package registry?});" \
                          "its output is in $build_log"
        fi
        debian11_run "$root" -- dpkg-query -W -f '${Package}=${Version}\n' >"$root.packages.new"
        mv "$root.packages.new" "$root.packages"
        log "the Debian 11 root ($kind) made in $((SECONDS - started)) s"
    fi
    exec 8>&-
    echo "$root"
}

# Writes the root's packages and versions to standard error, a few a line: the build's log
# then says what it was built with.
debian11_log_packages() {
    log "the Debian 11 root $(basename "$1") holds:"
    paste -sd' ' "$1.packages" | fold -s -w 100 >&2
    echo >&2
}
