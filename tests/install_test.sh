#!/bin/sh
# The installed tools as a user meets them: install the build into a staging
# prefix, run the installed programs (version, a translation, a run from a
# pipe), lint both man pages, try the bash completions, then build the Debian
# package and list it.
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
for f in bin/tarnwick bin/morvale share/man/man1/tarnwick.1.gz share/man/man1/morvale.1.gz \
         share/doc/tarnwick-morvale/tarnwick.md share/doc/tarnwick-morvale/morvale.md \
         share/doc/tarnwick-morvale/copyright share/doc/tarnwick-morvale/changelog.gz \
         share/doc/tarnwick-morvale/examples/TEMPS.SBL \
         share/bash-completion/completions/tarnwick share/bash-completion/completions/morvale; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
# The installed programs are stripped; the changelog's newest entry is this version.
if command -v file > /dev/null; then
    for p in tarnwick morvale; do
        file "$prefix/bin/$p" | grep -q ', stripped' || fail "$p is installed unstripped"
    done
fi
gzip -dc "$doc/changelog.gz" | head -1 | grep -q "^tarnwick-morvale ($version) " ||
    fail "the changelog does not start with version $version"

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

# The man pages render without a single warning, and are installed as written.
for page in tarnwick morvale; do
    file=$stage/$page.1
    gzip -dc "$prefix/share/man/man1/$page.1.gz" > "$file"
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

# The bash completions: the commands, a command's options, and the programs
# and directories offered for FILE.
completion=/usr/share/bash-completion/bash_completion
if [ -f "$completion" ]; then
    mkdir -p "$stage/complete/sub"
    : > "$stage/complete/GAME.BAS"
    : > "$stage/complete/NOTES.TXT"
    : > "$stage/complete/TEMPS.SBL"
    offered() {  # the words completion offers for the command line "$@" (the last word being typed)
        (cd "$stage/complete" && bash -c '
            . "$1"; . "$2"; shift 2
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            "_$1" "$1" "${COMP_WORDS[COMP_CWORD]}"
            printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
            bash "$completion" "$prefix/share/bash-completion/completions/$1" "$@")
    }
    expect_offered() {  # expect_offered "WORDS OFFERED " COMMAND LINE...
        want=$1; shift
        got=$(offered "$@")
        [ "$got" = "$want" ] || fail "completing '$*': got '$got', want '$want'"
    }
    expect_offered "compress " tarnwick co
    expect_offered "html " tarnwick h
    expect_offered "--remove-unreferenced --renumber " tarnwick compress --re
    expect_offered "--plain " tarnwick lines --p
    expect_offered "GAME.BAS sub " tarnwick lines ""
    expect_offered "TEMPS.SBL sub " morvale ""
    expect_offered "--editor-messages " morvale --ed
else
    echo "install test: bash-completion is not installed, completions not tried"
fi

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
for f in ./usr/bin/tarnwick ./usr/bin/morvale ./usr/share/man/man1/tarnwick.1.gz \
         ./usr/share/man/man1/morvale.1.gz ./usr/share/doc/tarnwick-morvale/copyright \
         ./usr/share/doc/tarnwick-morvale/changelog.gz \
         ./usr/share/doc/tarnwick-morvale/examples/TEMPS.SBL; do
    echo "$contents" | grep -q " $f\$" || fail "not in the package: $f"
done
echo "install test: passed"
