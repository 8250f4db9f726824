#!/bin/sh
# package.sh BUILD VERSION: `cpack -G DEB` makes a Debian package of the
# build that holds everything an installed Quillmarsh needs, depends on the
# libraries its program links, passes Debian's checks, and runs.
# Exits 77 when a tool it needs is missing.
set -eu
build=$(realpath "$1")
version=$2
here=$(dirname "$(realpath "$0")")

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli strings; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/install-deps --tests)" >&2; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; fail "cpack could not make the package"; }
deb=$scratch/out/quillmarsh_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$scratch/out"; fail "no $(basename "$deb")"; }

# Its files, as dpkg will install them.
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/files"
for f in usr/bin/quillmarsh usr/share/quillmarsh/help.hlp usr/share/applications/quillmarsh.desktop \
         usr/share/icons/hicolor/scalable/apps/quillmarsh.svg \
         usr/share/metainfo/io.github.quillmarsh.Quillmarsh.metainfo.xml \
         usr/share/man/man1/quillmarsh.1.gz usr/share/doc/quillmarsh/copyright; do
    grep -qx "\./$f" "$scratch/files" || fail "the package lacks /$f"
done
! grep -q '^\./usr/local' "$scratch/files" || fail "the package installs under /usr/local"

# Depends, worked out from the program's shared libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libc6; do
    echo "$depends" | grep -Eq "(^|, )$library( |,|$)" || fail "Depends does not name $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

dpkg-deb -x "$deb" "$scratch/root"
"$here/installedtree.sh" "$scratch/root/usr" || fail "the package's tree is incomplete"
desktop-file-validate "$scratch/root/usr/share/applications/quillmarsh.desktop" \
    || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/io.github.quillmarsh.Quillmarsh.metainfo.xml" \
    || fail "appstreamcli rejects the metainfo"

# Debian's own checks: no error may remain. lintian exits 1 for errors and
# 2 when it could not check at all.
status=0
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
cat "$scratch/lintian.log"
[ "$status" -le 1 ] || fail "lintian could not check the package"
! grep -q '^E:' "$scratch/lintian.log" || fail "lintian reports errors"

# The packaged program runs, without a display.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/quillmarsh" --version)
[ "$shown" = "Quillmarsh $version" ] || fail "--version printed '$shown'"
echo "$(basename "$deb"): $(wc -l <"$scratch/files") entries, Depends: $depends"
