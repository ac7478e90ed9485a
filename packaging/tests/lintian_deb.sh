#!/bin/bash
# lintian on the package, as Debian checks a package: fails on any error; prints every tag, the
# warnings and informational ones included, so that they can be read and answered.
#
#   lintian_deb.sh DEB-FOLDER DEB-VERSION
set -euo pipefail
debs=("$1"/tunelift_"$2"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "no single tunelift_$2_*.deb in $1" >&2
    exit 1
fi
# Every tag is shown, down to the pedantic ones; only an error fails (lintian's own default).
out=$(lintian --display-info --pedantic --display-experimental --fail-on error "${debs[0]}" 2>&1) && rc=0 || rc=$?
echo "$out"
if [ "$rc" != 0 ]; then
    echo "FAIL lintian reports errors for ${debs[0]}" >&2
    exit 1
fi
echo "ok   lintian reports no error for $(basename "${debs[0]}")"
