# Shared by the static wxWidgets builds (build-wx-windows, build-wx-linux): Debian's
# wxwidgets3.2 source package configured with the caller's options, cached outside the work
# tree, keyed by the wx version and a hash of the options and the compiler. Source it after
# windows-common.sh, set the variables below, then call wx_build_main.
#
#   WX_LABEL            what the build is for, in messages ("for Windows")
#   WX_KEY_PREFIX       the cache folder's name before the version ("wx")
#   WX_LINK             a link in the cache that names the latest build
#   WX_CC, WX_CXX       the compilers
#   WX_PACKAGES         (array) Debian packages the build needs
#   CONFIGURE_OPTIONS   (array) the options of wx's configure, --prefix aside
#   WX_RUN              (array, may be empty) a command that the compiler, configure and make
#                       run under, such as the Debian 11 root's; the source is fetched on
#                       the host all the same
#   WX_KEY_EXTRA        what else the build depends on, for the cache key (may be empty)
#
# Standard output carries exactly one line, the path of the build's wx-config: callers take
# the path from it. Everything else goes to standard error, and the build's own output to a
# log file in the cache folder, named when the build fails.

# wxWidgets' assertions carry the paths of its sources into the program. They are mapped to
# a fixed name, so that the program is the same whichever folder the cache is in.
WX_SOURCE_NAME=/wxwidgets

# Where apt's source lists live; the scripts' own test points it at a folder of its own.
APT_SOURCES_DIR=${KWOB_APT_SOURCES_DIR:-/etc/apt/sources.list.d}

# The version of wxwidgets3.2 that apt offers, read from a binary package of the same source
# so that a cache hit needs no source lists.
wx_source_version() {
    apt-cache show --no-all-versions libwxbase3.2-1 2>/dev/null | awk '
        /^Source: wxwidgets3.2 \(/ { gsub(/[()]/, "", $3); print $3; exit }
        /^Version:/ { print $2; exit }'
}

options_hash() {
    { printf '%s\n' "${CONFIGURE_OPTIONS[@]}" "file-prefix-map=$WX_SOURCE_NAME" ${WX_KEY_EXTRA:+"$WX_KEY_EXTRA"}
      "${WX_RUN[@]}" "$WX_CXX" --version | head -n1; } |
        sha256sum | cut -c1-12
}

# deb-src entries for the same archives and suites as the binary entries.
ensure_source_lists() {
    local binary=$APT_SOURCES_DIR/debian.sources
    local source_list=$APT_SOURCES_DIR/kwob-debian-src.sources
    [ -f "$binary" ] || { log "$binary is missing"; exit 1; }
    local wanted
    wanted=$(sed -e 's/^Types:.*/Types: deb-src/' "$binary")
    if [ ! -f "$source_list" ] || [ "$(cat "$source_list")" != "$wanted" ]; then
        printf '%s\n' "$wanted" | as_root tee "$source_list" >/dev/null
        as_root apt-get update
    elif ! apt-cache showsrc wxwidgets3.2 >/dev/null 2>&1; then
        as_root apt-get update
    fi
}

build_wx() {
    local version=$1 prefix=$2 work=$3
    ensure_packages dpkg-dev xz-utils make "${WX_PACKAGES[@]}"
    ensure_source_lists
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source --only-source "wxwidgets3.2=$version")
    local src
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'wxwidgets3.2-*' | head -n1)
    mkdir -p "$work/build"
    "${WX_RUN[@]}" sh -c 'cd "$0" && exec "$@"' "$work/build" \
        env CC="$WX_CC" CXX="$WX_CXX" CFLAGS="-ffile-prefix-map=$work=$WX_SOURCE_NAME" \
        CXXFLAGS="-ffile-prefix-map=$work=$WX_SOURCE_NAME" \
        "$src/configure" --prefix="$prefix" "${CONFIGURE_OPTIONS[@]}"
    "${WX_RUN[@]}" make -C "$work/build" -j"$(nproc)"
    "${WX_RUN[@]}" make -C "$work/build" install
}

# Runs build_wx with all its output in the log file $1; on failure names the file, shows its
# end and fails. The build runs as a job of its own so that errexit holds inside it.
build_wx_logged() {
    local build_log=$1; shift
    log "building wxWidgets $1 $WX_LABEL; its output goes to $build_log"
    build_wx "$@" >"$build_log" 2>&1 &
    if ! wait $!; then
        log "the wxWidgets build failed; its output is in $build_log. Its last lines:"
        tail -n 30 "$build_log" >&2
        exit 1
    fi
}

wx_build_main() {
    exec 3>&1 1>&2
    local version
    version=$(wx_source_version)
    if [ -z "$version" ]; then
        as_root apt-get update
        version=$(wx_source_version)
    fi
    [ -n "$version" ] || { log "apt offers no wxwidgets3.2"; exit 1; }
    ensure_packages "${WX_PACKAGES[@]}"
    local key="$WX_KEY_PREFIX-${version//[^A-Za-z0-9.+-]/_}-$(options_hash)"
    local prefix=$KWOB_CACHE/$key
    mkdir -p "$KWOB_CACHE"
    exec 9>"$KWOB_CACHE/$key.lock"
    flock 9
    if [ ! -f "$prefix/.complete" ]; then
        local work=$KWOB_CACHE/$key.work
        rm -rf "$prefix"
        local started=$SECONDS
        build_wx_logged "$KWOB_CACHE/$key.log" "$version" "$prefix" "$work"
        rm -rf "$work"
        touch "$prefix/.complete"
        log "wxWidgets $WX_LABEL built in $((SECONDS - started)) s"
    fi
    ln -sfn "$key" "$WX_LINK"
    echo "$prefix/bin/wx-config" >&3
}
