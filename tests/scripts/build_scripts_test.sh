#!/usr/bin/env bash
# The toolkit builds (Windows, portable Linux) and the Windows build answer a path on standard
# output, and their callers take the path from there: anything else printed there, such as a
# cold build's compiler output, becomes part of the "path". This runs the scripts on a cold cache with quick stand-ins for the slow
# tools (apt, configure, make, cmake), each printing plenty on standard output, and checks
# that standard output is exactly the one path; also that a failed build says where its
# output is and prints no path.
#
# Usage: build_scripts_test.sh REPOSITORY_ROOT
set -euo pipefail
root=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kwob-scripts.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A copy of the scripts, so that the build's stand-in output lands in the temporary folder.
mkdir -p "$work/root" "$work/bin" "$work/apt"
cp -r "$root/scripts" "$work/root/"
printf 'Types: deb\nURIs: http://mirror.example.invalid/debian\nSuites: bookworm\nComponents: main\n' \
    >"$work/apt/debian.sources"

noise() { printf 'printf "%s output line %%d\\n" $(seq 1 %d)\n' "$1" "$2"; }
stand_in() { { echo '#!/usr/bin/env bash'; cat; } >"$work/bin/$1"; chmod +x "$work/bin/$1"; }

stand_in apt-cache <<EOS
case "\$1" in
  show) printf 'Package: libwxbase3.2-1\nSource: wxwidgets3.2 (3.2.2+dfsg-2)\nVersion: 3.2.2+dfsg-2\n' ;;
esac
EOS
stand_in dpkg-query <<'EOS'
echo "install ok installed"
EOS
stand_in apt-get <<EOS
$(noise apt-get 500)
if [[ " \$* " == *" source "* ]]; then
  mkdir -p wxwidgets3.2-3.2.2+dfsg
  cat >wxwidgets3.2-3.2.2+dfsg/configure <<'CONF'
#!/usr/bin/env bash
$(noise configure 2000)
[ -z "\${KWOB_TEST_CONFIGURE_FAILS:-}" ] || { echo "configure: error: stand-in failure"; exit 1; }
for option; do case "\$option" in --prefix=*) echo "PREFIX=\${option#--prefix=}" >Makefile ;; esac; done
CONF
  chmod +x wxwidgets3.2-3.2.2+dfsg/configure
fi
EOS
stand_in make <<EOS
$(noise make 5000)
[ "\$1" = -C ] && cd "\$2"
[ -f Makefile ] || { echo "make: no Makefile" >&2; exit 2; }
if [[ " \$* " == *" install "* ]]; then
  prefix=\$(sed -n 's/^PREFIX=//p' Makefile)
  mkdir -p "\$prefix/bin" && printf '#!/bin/sh\n' >"\$prefix/bin/wx-config" && chmod +x "\$prefix/bin/wx-config"
fi
EOS
stand_in x86_64-w64-mingw32-g++-posix <<'EOS'
echo "x86_64-w64-mingw32-g++-posix (GCC) stand-in"
EOS
stand_in cmake <<EOS
$(noise cmake 3000)
if [ "\$1" = --build ]; then
  mkdir -p build/windows/bin && : >build/windows/bin/KWOBInstaller.exe
fi
EOS

# The Linux toolkit is built in the Debian 11 root; here the root is the host, and its
# answer a path like the real one's, after some output of its own on standard error.
cat >"$work/root/scripts/debian11" <<'EOS'
#!/usr/bin/env bash
case "$1" in
  root) echo "debian11: the Debian 11 root (stand-in)" >&2
        echo "$XDG_CACHE_HOME/kwob/debian11-$2-standin" ;;
  run) echo "$*" >>"$XDG_CACHE_HOME/debian11-runs"
       shift 2
       while [ "$1" != -- ]; do shift; done
       shift
       exec "$@" ;;
esac
EOS

export PATH="$work/bin:$PATH" XDG_CACHE_HOME="$work/cache" KWOB_APT_SOURCES_DIR="$work/apt"

# Runs a script; its standard output goes to $work/out, its standard error to $work/err.
run() { "$@" >"$work/out" 2>"$work/err"; }
expect_one_line() {  # what, expected path
  local lines; lines=$(wc -l <"$work/out")
  [ "$lines" -eq 1 ] || fail "$1: $lines lines on standard output, expected 1 (first: $(head -n 1 "$work/out" | cut -c1-200))"
  [ "$(cat "$work/out")" = "$2" ] || fail "$1: printed '$(head -n 1 "$work/out" | cut -c1-200)', expected '$2'"
}

# Both toolkit builds, for Windows and for the portable Linux program, keep the contract.
for script in build-wx-windows build-wx-linux; do
  rm -rf "$work/cache"
  # A failed cold build: no path, the log file named, the configure's output in it, make never run.
  if KWOB_TEST_CONFIGURE_FAILS=1 run "$work/root/scripts/$script"; then
    fail "$script, failed build: exit status 0"
  fi
  [ ! -s "$work/out" ] || fail "$script, failed build: printed on standard output: $(head -n 1 "$work/out" | cut -c1-200)"
  log_file=$(grep -o "$work/cache/kwob/[^ ]*\.log" "$work/err" | head -n1 || true)
  [ -n "$log_file" ] || fail "$script, failed build: the error does not name the build's log file: $(cat "$work/err")"
  [ -z "$log_file" ] || grep -q 'stand-in failure' "$log_file" || fail "$script, failed build: $log_file lacks the configure's output"
  [ -z "$log_file" ] || ! grep -q 'make output line' "$log_file" || fail "$script, failed build: make ran after configure failed"

  # A cold build, then the cached answer.
  run "$work/root/scripts/$script" || fail "$script, cold build: exit status $? ($(tail -n 3 "$work/err"))"
  wx_config=$(head -n1 "$work/out")
  case "$wx_config" in "$work/cache/kwob/"*/bin/wx-config) ;; *) fail "$script, cold build: '$wx_config' is not a wx-config in the cache" ;; esac
  [ -x "$wx_config" ] || fail "$script, cold build: '$wx_config' is not executable"
  expect_one_line "$script, cold build" "$wx_config"
  run "$work/root/scripts/$script" || fail "$script, cached build: exit status $?"
  expect_one_line "$script, cached build" "$wx_config"
done

# The program's build on top of the Windows toolkit.
run "$work/root/scripts/build-windows" || fail "build-windows: exit status $? ($(tail -n 3 "$work/err"))"
expect_one_line "build-windows" "$work/root/build/windows/bin/KWOBInstaller.exe"

# The portable program's build in the root: through the root's own compiler cache, bound into
# the root, except for the reproducibility check's second copy and with ccache turned off,
# which must be built by the compiler alone.
cp "$root/CMakePresets.json" "$work/root/"
mkdir -p "$work/cache/kwob" "$work/wx/bin" "$work/dist"
: >"$work/cache/kwob/debian11-build-standin.packages"
: >"$work/wx/bin/wx-config"
portable_cache=$work/cache/kwob/ccache-debian11
while read -r setting expected; do
  [ "$expected" = none ] && expected=""
  rm -f "$work/cache/debian11-runs"
  env $setting KWOB_WX_GTK_CONFIG="$work/wx/bin/wx-config" \
    "$work/root/scripts/build-portable" "$work/dist" >"$work/out" 2>"$work/err" ||
    fail "build-portable with $setting: exit status $? ($(tail -n 3 "$work/err"))"
  grep -q -- " -DKWOB_COMPILER_CACHE=$expected\( \|$\)" "$work/cache/debian11-runs" ||
    fail "build-portable with $setting: configured otherwise than with the cache '$expected': $(head -n 1 "$work/cache/debian11-runs")"
  binds=$(grep -c -- "--bind $portable_cache --" "$work/cache/debian11-runs" || true)
  [ "$binds" -eq "$([ -n "$expected" ] && echo 2 || echo 0)" ] ||
    fail "build-portable with $setting: the compiler cache bound into the root in $binds of 2 runs"
done <<EOF_CASES
KWOB_TEST=plain $portable_cache
KWOB_RELEASE_ARTIFACTS_ONLY=1 none
CCACHE_DISABLE=1 none
EOF_CASES

# A Debian 11 root that cannot be made: one line on standard error that says why, no path,
# and nothing half-made taken for a root by the next run.
cp "$root/scripts/debian11" "$work/root/scripts/debian11"
rm -rf "$work/cache"
stand_in id <<'EOS'
echo 1000
EOS
run "$work/root/scripts/debian11" root build && fail "debian11 without root rights: exit status 0"
[ ! -s "$work/out" ] || fail "debian11 without root rights: printed $(head -n 1 "$work/out")"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "root rights" "$work/err" ||
    fail "debian11 without root rights: said '$(cat "$work/err")'"
stand_in id <<'EOS'
echo 0
EOS
stand_in debootstrap <<'EOS'
mkdir -p "$3/etc"
echo "E: Failed getting release file $4/dists/$2/Release"
exit 1
EOS
for attempt in first second; do
  run "$work/root/scripts/debian11" root runtime && fail "debian11, $attempt run offline: exit status 0"
  [ ! -s "$work/out" ] || fail "debian11, $attempt run offline: printed $(head -n 1 "$work/out")"
  grep -v "^debian11: making the Debian 11 root" "$work/err" >"$work/said" || true
  [ "$(wc -l <"$work/said")" -eq 1 ] && grep -q "Failed getting release file" "$work/said" ||
      fail "debian11, $attempt run offline: said '$(cat "$work/said")'"
done

if [ "$failures" -eq 0 ]; then echo "build scripts: standard output holds only the path"; fi
exit $((failures > 0))
