#!/bin/bash
# The package as a user gets it: `apt install ./tunelift_<version>-<revision>_<arch>.deb` on a fresh
# Debian 12 (mmdebstrap, apt variant, from Debian's archive as this machine's apt sources name it), then the
# program's version, its window under Xvfb until shown and its orderly end on SIGTERM, the desktop
# entry found by its id, the icon in hicolor and the component in the AppStream catalogue.
#
#   smoke_deb.sh DEB-OR-FOLDER VERSION
#
# The root lives in a scratch folder that mmdebstrap mounts, unmounts and removes itself; nothing
# is kept (a cache of the downloaded packages would save the download, not the unpacking, which
# is most of the time). Must run as root. Prints the time each step took.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 DEB-OR-FOLDER VERSION" >&2
    exit 2
fi
version=$2
if [ -d "$1" ]; then
    debs=("$1"/tunelift_"$version"-*_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "no single tunelift_${version}-*_*.deb in $1" >&2
        exit 1
    fi
    deb=${debs[0]}
else
    deb=$1
fi
deb=$(readlink -f "$deb")
here=$(dirname "$(readlink -f "$0")")
[ "$(id -u)" = 0 ] || { echo "$0 must run as root (mmdebstrap, chroot)" >&2; exit 1; }
# shellcheck source=../../tests/clean_root/clean_root.sh
source "$here/../../tests/clean_root/clean_root.sh"
sources_text=$(debian_sources)
mapfile -t sources <<<"$sources_text"
# mmdebstrap's scratch root goes under a folder of our own, so that we can tell afterwards that
# nothing of it is left: no mount, no file.
clean_root_scratch

# The package itself, before anything is downloaded: what it holds and what it asks for.
echo "== $deb"
dpkg-deb -I "$deb"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected=$(
    {
        echo ./usr/bin/tunelift
        echo ./usr/share/applications/org.tunelift.Tunelift.desktop
        echo ./usr/share/metainfo/org.tunelift.Tunelift.metainfo.xml
        echo ./usr/share/icons/hicolor/scalable/apps/org.tunelift.Tunelift.svg
        echo ./usr/share/doc/tunelift/copyright
        echo ./usr/share/doc/tunelift/changelog.Debian.gz
        echo ./usr/share/man/man1/tunelift.1.gz
        for n in 16 24 32 48 64 128 256 512; do
            echo "./usr/share/icons/hicolor/${n}x${n}/apps/org.tunelift.Tunelift.png"
        done
    } | sort
)
if [ "$contents" != "$expected" ]; then
    echo "FAIL the package holds other files than the program, its desktop entry, metainfo, icons, documents and manual page:" >&2
    diff <(echo "$expected") <(echo "$contents") >&2 || true
    exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libgtk-3-0 libwebkit2gtk-4.1-0 libcurl4 libre2- libarchive13 libssl3 libboost-json libxml2 libtag1; do
    if ! grep -q "\\b$lib" <<<"$depends"; then
        echo "FAIL Depends lacks $lib: $depends" >&2
        exit 1
    fi
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/tunelift >"$scratch/tunelift"
if readelf -S "$scratch/tunelift" | grep -q '\.symtab'; then
    echo "FAIL usr/bin/tunelift is not stripped" >&2
    exit 1
fi
rm "$scratch/tunelift"
echo "ok   the package holds only what a user needs; Depends: $depends"

start=$(date +%s)
# Recommends on, as in apt's own default (mmdebstrap turns them off), so that the package comes
# with the recommended yt-dlp and ffmpeg as it does for a user; dpkg without fsync, for speed only.
TMPDIR=$scratch mmdebstrap --variant=apt --quiet \
    --aptopt='Apt::Install-Recommends "true"' --dpkgopt=force-unsafe-io \
    --customize-hook="upload $deb /tmp/$(basename "$deb")" \
    --customize-hook="$here/smoke_inside.sh \"\$1\" /tmp/$(basename "$deb") $version $start" \
    bookworm /dev/null "${sources[@]}" </dev/null
echo "ok   the package installs and starts on a fresh Debian 12 ($(($(date +%s) - start)) s in all)"
