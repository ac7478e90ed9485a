#!/bin/bash
# `make build` as a new user runs it: a clone of this tree in a fresh Debian 12 root that holds only
# what a developer's machine starts with (git, make, build-essential, ca-certificates, and this
# machine's Node.js with npm), built with the README's first command, then the built program's
# --version.
#
#   clean_build.sh SOURCE-DIR VERSION
#
# The clone is of the commit checked out in SOURCE-DIR (a clean clone, as CI has it): commit your
# work before you run this. The root takes Debian's archive from this machine's apt sources, and
# this machine's network settings: the certificate authorities it adds to Debian's, the proxies in
# its environment, npm's registry and certificate file from its npm configuration. It lives in a
# scratch folder that mmdebstrap removes; nothing is kept. Must run as root. Prints the time each
# step took.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SOURCE-DIR VERSION" >&2
    exit 2
fi
src=$(readlink -f "$1") version=$2
here=$(dirname "$(readlink -f "$0")")
[ "$(id -u)" = 0 ] || { echo "$0 must run as root (mmdebstrap, chroot)" >&2; exit 1; }
source "$here/clean_root.sh"
sources_text=$(debian_sources)
mapfile -t sources <<<"$sources_text"
command -v node >/dev/null && command -v npm >/dev/null || { echo "$0: this machine has no node and npm to carry over" >&2; exit 1; }
clean_root_scratch

echo "== $(git -C "$src" log -1 --format='%h %s')"
start=$(date +%s)
TMPDIR=$scratch mmdebstrap --variant=apt --quiet --include=git,make,build-essential,ca-certificates --dpkgopt=force-unsafe-io \
    --customize-hook="$here/clean_build_inside.sh \"\$1\" \"$src\" $version $start" \
    bookworm /dev/null "${sources[@]}" </dev/null
echo "ok   make build works in a fresh Debian 12 root ($(($(date +%s) - start)) s in all)"
