#!/bin/sh
# installedtree.sh PREFIX: what an installed Quillmarsh holds under PREFIX
# (a staged `cmake --install`, or the package's /usr). Shared by the install
# and package checks.
set -eu
root=$1
for f in bin/quillmarsh share/quillmarsh/help.hlp share/applications/quillmarsh.desktop \
         share/icons/hicolor/scalable/apps/quillmarsh.svg share/icons/hicolor/48x48/apps/quillmarsh.png \
         share/metainfo/io.github.quillmarsh.Quillmarsh.metainfo.xml share/man/man1/quillmarsh.1.gz \
         share/doc/quillmarsh/copyright; do
    [ -f "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -qx 'Exec=quillmarsh %f' "$root/share/applications/quillmarsh.desktop" \
    || { echo "the desktop entry does not start quillmarsh with a file"; exit 1; }

# The program names its help file relative to its own folder, so that it
# finds it under any prefix: that name, taken from where the program lies,
# must be the installed help file.
named=$(strings -e l "$root/bin/quillmarsh" | grep 'help\.hlp$' || true)
case $named in
    "" | /*) echo "the program names no relative help file: '$named'"; exit 1 ;;
esac
[ "$(realpath -m "$root/bin/$named")" = "$(realpath -m "$root/share/quillmarsh/help.hlp")" ] \
    || { echo "the program looks for its help at bin/$named"; exit 1; }
