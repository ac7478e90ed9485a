#!/bin/bash
# The part of clean_build.sh that runs as mmdebstrap's customize hook, on the host, with the fresh
# root as $1 (mmdebstrap has mounted /proc, /sys and /dev in it and unmounts them afterwards).
#
#   clean_build_inside.sh ROOT SOURCE-DIR VERSION START-SECONDS
set -euo pipefail
root=$1 src=$2 version=$3 t0=$4

step() { echo "== [$(($(date +%s) - t0)) s] $*"; }
fail() { echo "FAIL $*" >&2; exit 1; }
in_root() {
    chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root LANG=C.UTF-8 \
        "${network[@]}" "$@"
}

# The machine's network settings, as its tools take them: the certificate authorities it trusts
# beyond Debian's (a proxy that inspects TLS has one), the proxies in its environment, and npm's
# registry, certificate file and proxies from its npm configuration.
network=()
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    in_root update-ca-certificates >/dev/null
fi
for var in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY NODE_EXTRA_CA_CERTS; do
    [ -n "${!var:-}" ] && network+=("$var=${!var}")
done
for key in registry cafile proxy https-proxy strict-ssl; do
    value=$(npm config get "$key")
    [ "$value" != null ] && [ -n "$value" ] && network+=("npm_config_${key//-/_}=$value")
done

# Node.js and npm as this machine has them: the executable and npm's own package.
node_bin=$(readlink -f "$(command -v node)")
npm_pkg=$(npm root -g)/npm
install -D -m 0755 "$node_bin" "$root/usr/local/bin/node"
mkdir -p "$root/usr/local/lib/node_modules"
cp -a "$npm_pkg" "$root/usr/local/lib/node_modules/npm"
ln -s ../lib/node_modules/npm/bin/npm-cli.js "$root/usr/local/bin/npm"
ln -s ../lib/node_modules/npm/bin/npx-cli.js "$root/usr/local/bin/npx"
step "fresh Debian 12 root with git, make, build-essential, node $(in_root node --version) and npm $(in_root npm --version)"

# The clone goes where the tree is here, so that paths in its build read the same.
git clone --quiet --no-hardlinks "$src" "$root$src"
step "cloned $(git -C "$root$src" log -1 --format=%h); make build"
t=$(date +%s)
in_root bash -c "cd '$src' && make build" || fail "make build failed in the fresh root"
step "make build took $(($(date +%s) - t)) s"

got=$(in_root "$src/build/dev/tunelift" --version)
[ "$got" = "Tunelift $version" ] || fail "tunelift --version printed '$got', not 'Tunelift $version'"
echo "ok   tunelift --version: $got"
step "done"
