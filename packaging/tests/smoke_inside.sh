#!/bin/bash
# The part of smoke_deb.sh that runs as mmdebstrap's customize hook, on the host, with the fresh
# root as $1 (mmdebstrap has mounted /proc, /sys and /dev in it and unmounts them afterwards).
#
#   smoke_inside.sh ROOT DEB-IN-ROOT VERSION START-SECONDS
set -euo pipefail
root=$1 deb=$2 version=$3 t0=$4
app_id=org.tunelift.Tunelift

step() { echo "== [$(($(date +%s) - t0)) s] $*"; }
fail() { echo "FAIL $*" >&2; exit 1; }
in_root() {
    chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

step "fresh Debian 12 root ready; apt-get install $deb (with its recommends, as apt does for a user)"
in_root apt-get install -y -q "$deb"
[ "$(in_root dpkg-query -W -f='${Status}' tunelift)" = "install ok installed" ] || fail "tunelift is not installed"
step "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' tunelift)"

got=$(in_root tunelift --version)
[ "$got" = "Tunelift $version" ] || fail "tunelift --version printed '$got', not 'Tunelift $version'"
echo "ok   tunelift --version: $got"

# The recommended yt-dlp and ffmpeg came along, and the program finds them.
tools=$(in_root tunelift tools)
echo "$tools"
for tool in yt-dlp ffmpeg; do
    grep -qE "^$tool +installed" <<<"$tools" || fail "tunelift tools does not find the recommended $tool"
done
echo "ok   the recommended yt-dlp and ffmpeg are installed and found"

for n in 16 24 32 48 64 128 256 512; do
    [ -f "$root/usr/share/icons/hicolor/${n}x${n}/apps/$app_id.png" ] || fail "no ${n}x${n} icon in hicolor"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon in hicolor"
# Where a cache of the theme exists, the icon lookup goes through it: it must know the new icon.
cache=$root/usr/share/icons/hicolor/icon-theme.cache
if [ -f "$cache" ]; then
    grep -qaF "$app_id" "$cache" || fail "hicolor's icon cache was not refreshed with $app_id"
fi
echo "ok   the icon is in hicolor$([ -f "$cache" ] && echo ', and in its cache')"

step "the test's own tools (xvfb, gtk-launch, dbus-run-session, appstreamcli, xprop), without recommends"
in_root apt-get install -y -q --no-install-recommends xvfb xauth dbus-daemon libgtk-3-bin appstream x11-utils

in_root appstreamcli refresh-cache --force >/dev/null
in_root appstreamcli get "$app_id" | tee "$root/tmp/component.txt"
grep -q "^Identifier: $app_id \[desktop-application\]" "$root/tmp/component.txt" ||
    fail "appstreamcli does not list $app_id"
echo "ok   the AppStream catalogue lists $app_id"

# The window, in a session of its own: Xvfb, a session bus, the window started as from a terminal
# with its start-up trace, then the desktop entry launched by its id as a launcher does (the second
# start hands over to the running window, which comes forward), then SIGTERM.
cat >"$root/tmp/session.sh" <<'EOF'
set -u
fail() { echo "FAIL $*" >&2; echo "-- trace"; cat /tmp/trace.txt; echo "-- window's standard error"; cat /tmp/window.log; exit 1; }
mark() { # NAME SECONDS: waits for the window's trace line "T NAME …"
    local i
    for i in $(seq $(($2 * 10))); do
        grep -q "^T $1 " /tmp/trace.txt && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
t=$(date +%s%N)
TUNELIFT_TRACE_STARTUP=1 tunelift >/tmp/trace.txt 2>/tmp/window.log &
pid=$!
mark shown 120 || fail "the window was not shown"
shown=$(( ($(date +%s%N) - t) / 1000000 ))
# The interface asks for the window once it has drawn ("T show"); the host shows it by itself after
# a few seconds otherwise ("T fallback", then "T show"). Only a request of the interface's own says
# that it runs: the embedded page loaded and its calls reach the backend.
for i in $(seq 1200); do
    [ "$(grep -c '^T show ' /tmp/trace.txt)" -gt "$(grep -c '^T fallback ' /tmp/trace.txt)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ "$(grep -c '^T show ' /tmp/trace.txt)" -gt "$(grep -c '^T fallback ' /tmp/trace.txt)" ] ||
    fail "the interface never asked for the window"
drawn=$(( ($(date +%s%N) - t) / 1000000 ))
echo "ok   the window was shown ${shown} ms after its start; the interface asked for it after ${drawn} ms"
# The window as a dock sees it: the installed icon, and the class the desktop entry names.
window=
for id in $(xwininfo -root -children | awk '/\("tunelift" "Tunelift"\)/ {print $1}'); do
    xprop -id "$id" _GTK_APPLICATION_ID | grep -qF '"org.tunelift.Tunelift"' && window=$id
done
[ -n "$window" ] || fail "no top-level window of class tunelift with the application id"
xprop -id "$window" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = ' || fail "the window carries no icon"
echo "ok   the window carries the installed icon, class tunelift"
gtk-launch org.tunelift.Tunelift || fail "gtk-launch does not find org.tunelift.Tunelift"
mark activated 60 || fail "the start from the desktop entry did not reach the running window"
echo "ok   gtk-launch found the desktop entry by its id and brought the running window forward"
kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" = 0 ] || fail "the window ended with $rc on SIGTERM"
echo "ok   the window ended with 0 on SIGTERM"
# Nothing of it is left: neither the program (the second start included) nor WebKit's helpers.
for i in $(seq 100); do
    left=$(for d in /proc/[0-9]*; do
        [ "$(cut -d' ' -f3 "$d/stat" 2>/dev/null)" = Z ] && continue
        grep -sE '^(tunelift|WebKit.*|bwrap|xdg-dbus-proxy)$' "$d/comm"
    done)
    [ -z "$left" ] && break
    sleep 0.1
done
[ -z "$left" ] || fail "processes left after the window ended: $left"
echo "ok   no process of the window is left"
echo "-- trace"; cat /tmp/trace.txt
echo "-- window's standard error"; cat /tmp/window.log
EOF

step "the window under Xvfb"
mkdir -p -m 0700 "$root/run/user/0"
# A pid namespace with its own /proc: the process check sees only this session's processes, and
# whatever might be left dies with it. A network namespace of its own, so that the X server's
# abstract socket cannot meet a display of the host's. A mount namespace in which the root is a
# mount point, as / always is on a real system (WebKit's sandbox, bubblewrap, requires it).
# The namespace's first process is a shell of its own: Xvfb tells the program that started it that
# it is ready only when that is not process 1.
unshare --pid --fork --net --mount --propagation private sh -c '
    mount --rbind "$1" "$1" && mount -t proc proc "$1/proc" && mount -t sysfs sysfs "$1/sys" &&
    exec chroot "$1" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root LANG=C.UTF-8 \
        XDG_RUNTIME_DIR=/run/user/0 \
        bash -c "xvfb-run -a -s \"-screen 0 1280x800x24\" dbus-run-session -- bash /tmp/session.sh; exit \$?"
' sh "$root"
step "done"
