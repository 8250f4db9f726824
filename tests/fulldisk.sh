#!/bin/sh
# Runs the save-failure tests against a real full disk and a read-only
# file system: two tiny tmpfs mounts in a private mount namespace, so that
# nothing on the machine itself is touched. As root the namespace is made
# directly; as anyone else inside a user namespace of the user's own, the
# mounts made as its root and the tests run back as the user, one user
# namespace further in. Skips where neither can be made.
test_binary=$1
if [ "$(id -u)" -eq 0 ]; then
    namespace="unshare -m"
    asUser=""
else
    namespace="unshare --map-root-user -m"
    asUser="unshare --user --map-user=$(id -u) --map-group=$(id -g) --"
fi
if ! command -v unshare >/dev/null 2>&1 || ! $namespace true 2>/dev/null; then
    echo "SKIP: cannot make a private mount namespace here (unshare -m, or a user namespace, is not allowed)"
    exit 77
fi
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
$namespace sh -c '
    set -e
    base=$1
    mkdir "$base/full" "$base/ro"
    mount --make-rprivate / 2>/dev/null || true
    mount -t tmpfs -o size=64k tmpfs "$base/full"
    mount -t tmpfs -o size=64k tmpfs "$base/ro"
    printf "the old file\n" > "$base/ro/bot.conf"
    # Read-only as a bind mount of itself: a user namespace may not
    # remount the file system itself read-only, but may its own mount.
    mount --bind "$base/ro" "$base/ro"
    mount -o remount,bind,ro "$base/ro"
    QUILLMARSH_FULL_DIR="$base/full" QUILLMARSH_RO_DIR="$base/ro" exec $3 "$2"
' sh "$base" "$test_binary" "$asUser"
