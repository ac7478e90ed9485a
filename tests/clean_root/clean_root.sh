# Shared by the tests that make a fresh Debian 12 root with mmdebstrap (the package's smoke test and
# the clean build). Source it; it defines:
#
#   clean_root_scratch   sets $scratch to a new private folder, removed when the script exits; the
#                        exit status becomes 1 when a mount is left under it
#   debian_sources       prints the sources of Debian's archive that apt on this machine uses, one
#                        "deb URI SUITE COMPONENT" line each, for mmdebstrap; a machine behind a
#                        mirror of its own gives that mirror, exactly as its apt does
#
# Both need root (mmdebstrap's root mode, chroot).

clean_root_scratch() {
    scratch=$(mktemp -d /tmp/tunelift-root.XXXXXX)
    trap _clean_root_cleanup EXIT
}

_clean_root_cleanup() {
    local rc=$?
    if grep -qF " $scratch" /proc/self/mounts; then
        echo "FAIL mounts left under $scratch:" >&2
        grep -F " $scratch" /proc/self/mounts >&2
        rc=1
    else
        rm -rf "$scratch"
    fi
    exit $rc
}

debian_sources() {
    # apt's own view of its sources: every package index it would read, with the origin its Release
    # file gives, so that other archives this machine may list (vendors' repositories) stay out.
    local lines
    lines=$(apt-get indextargets --format '$(TARGET_OF) $(ORIGIN) $(CODENAME) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
                'Created-By: Packages' |
            awk '$1 == "deb" && $2 == "Debian" && $3 ~ /^bookworm(-|$)/ { print "deb " $4 " " $5 " " $6 }' | sort -u)
    if [ -z "$lines" ]; then
        echo "no source of Debian's archive for bookworm in apt's configuration (or its lists were never fetched: apt-get update)" >&2
        return 1
    fi
    echo "$lines"
}
