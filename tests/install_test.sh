#!/bin/sh
# The installed tools as a user meets them: install the build into a staging
# prefix, run the installed programs (version, a translation, a run from a
# pipe), lint both man pages, then build the Debian package and list it.
# Usage: install_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
stage=$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX")
trap 'rm -rf "$stage"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" > /dev/null
prefix=$stage/usr
doc=$prefix/share/doc/tarnwick-morvale
for f in bin/tarnwick bin/morvale share/man/man1/tarnwick.1 share/man/man1/morvale.1 \
         share/doc/tarnwick-morvale/tarnwick.md share/doc/tarnwick-morvale/morvale.md \
         share/doc/tarnwick-morvale/examples/TEMPS.SBL; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done

[ "$("$prefix/bin/tarnwick" --version)" = "tarnwick $version" ] || fail "tarnwick --version"
[ "$("$prefix/bin/morvale" --version)" = "morvale $version" ] || fail "morvale --version"

# One translation of the shipped example, then tarnwick expanding the result
# with its keys on a pipe: notice screen, option 1, no listing, the name,
# default drives, Enter at the exit prompt.
work=$stage/work
cp -r "$doc/examples" "$work"
(cd "$work" && "$prefix/bin/morvale" TEMPS,TEMPS,TEMPS > morvale.out) || fail "morvale status $?"
[ -s "$work/TEMPS.BAS" ] && [ -s "$work/TEMPS.XMP" ] || fail "morvale wrote no TEMPS.BAS/XMP"
(cd "$work" && printf ' 1NTEMPS\r\r\r\r' | "$prefix/bin/tarnwick" > tarnwick.out) ||
    fail "tarnwick status $?"
grep -q "TEMPS.BAS SUCCESSFULLY PROCESSED" "$work/tarnwick.out" || fail "tarnwick did not expand"
[ -s "$work/TEMPFILE.BAS" ] || fail "tarnwick wrote no TEMPFILE.BAS"

# The man pages render without a single warning.
for page in tarnwick morvale; do
    file=$prefix/share/man/man1/$page.1
    if command -v mandoc > /dev/null; then
        out=$(mandoc -T lint "$file" 2>&1) || true
        [ -z "$out" ] || fail "mandoc -T lint $page.1: $out"
    else
        echo "install test: mandoc is not installed, lint skipped"
    fi
    out=$(groff -man -ww -z "$file" 2>&1) || fail "groff failed on $page.1"
    [ -z "$out" ] || fail "groff -man -ww $page.1: $out"
    out=$(MANWIDTH=80 man -l "$file" 2>&1 > /dev/null) || fail "man -l $page.1 failed"
    [ -z "$out" ] || fail "man -l $page.1: $out"
done

# The Debian package: its metadata and its files.
if ! command -v dpkg-shlibdeps > /dev/null; then
    echo "install test: dpkg-shlibdeps (dpkg-dev) is not installed, package skipped"
    exit 0
fi
(cd "$build" && cpack -G DEB -B "$stage/package" > "$stage/cpack.log") ||
    { cat "$stage/cpack.log"; fail "cpack failed"; }
deb=$(ls "$stage"/package/tarnwick-morvale_"$version"*.deb)
dpkg-deb --field "$deb" Package Version Maintainer Depends Description
dpkg-deb --contents "$deb"
[ "$(dpkg-deb --field "$deb" Package)" = tarnwick-morvale ] || fail "package name"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libstdc++6; do
    echo "$depends" | grep -q "$lib" || fail "no dependency on $lib: $depends"
done
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/tarnwick ./usr/bin/morvale ./usr/share/man/man1/tarnwick.1 \
         ./usr/share/man/man1/morvale.1 ./usr/share/doc/tarnwick-morvale/examples/TEMPS.SBL; do
    echo "$contents" | grep -q " $f\$" || fail "not in the package: $f"
done
echo "install test: passed"
