#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the first painted frame, and the memory (RSS and
PSS) of the app with all its WebKit helper processes once loaded, for Tunelift and for the bare
web-view shell (the cost floor of GTK 3 + WebKitGTK with a small React page), interleaved in one
run, each start in a fresh X server and session bus.

    python3 bench/startup/startup.py [--runs 5] [--app build/release/tunelift] [--write docs/PERFORMANCE.md]

The bare shell is built from ../shared/ref/webview-probe into build/bench/ (its sources are copied,
never modified). Prints a table; with --write, replaces the start-up section of the given file.
"""
import argparse
import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))
PROBE_SRC = os.path.abspath(os.path.join(ROOT, '../shared/ref/webview-probe'))
PROBE_DIR = os.path.join(ROOT, 'build/bench/webview-probe')
SETTLE_S = 2.0


# --- one start, run inside its own Xvfb and session bus ------------------------------------------
def descendants(pid):
    children = {}
    for d in os.listdir('/proc'):
        if d.isdigit():
            try:
                st = open(f'/proc/{d}/stat').read()
                children.setdefault(int(st[st.rindex(')') + 2:].split()[1]), []).append(int(d))
            except (OSError, ValueError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo += children.get(p, [])
    return out


def memory_kb(pid):
    def field(path, key):
        with open(path) as f:
            for line in f:
                if line.startswith(key):
                    return int(line.split()[1])
        return 0
    try:
        return field(f'/proc/{pid}/status', 'VmRSS:'), field(f'/proc/{pid}/smaps_rollup', 'Pss:')
    except OSError:
        return 0, 0


def measure_one(binary, mark):
    env = dict(os.environ, TUNELIFT_TRACE_STARTUP='1')
    home = tempfile.mkdtemp(prefix='tunelift-bench-')
    env.update(HOME=home, XDG_DATA_HOME=f'{home}/data', XDG_CONFIG_HOME=f'{home}/config', XDG_CACHE_HOME=f'{home}/cache')
    t0 = time.monotonic_ns() // 1000
    proc = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    painted = None
    deadline = time.monotonic() + 30
    for line in proc.stdout:
        parts = line.split()
        if len(parts) == 3 and parts[0] == 'T' and parts[1] == mark:
            painted = (int(parts[2]) - t0) / 1000.0
            break
        if time.monotonic() > deadline:
            break
    time.sleep(SETTLE_S)
    rss = pss = 0
    for p in descendants(proc.pid):
        r, s = memory_kb(p)
        rss, pss = rss + r, pss + s
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
    shutil.rmtree(home, ignore_errors=True)
    return {'painted_ms': painted, 'rss_mb': rss / 1024, 'pss_mb': pss / 1024}


# --- the driver -------------------------------------------------------------------------------------
def build_probe():
    binary = os.path.join(PROBE_DIR, 'gtk3app/build/probe3')
    if os.path.exists(binary):
        return binary
    shutil.rmtree(PROBE_DIR, ignore_errors=True)
    shutil.copytree(PROBE_SRC, PROBE_DIR, ignore=shutil.ignore_patterns('node_modules', 'dist', 'build'))
    subprocess.run(['npm', 'ci', '--no-audit', '--no-fund'], cwd=f'{PROBE_DIR}/ui', check=True)
    subprocess.run(['npx', 'vite', 'build'], cwd=f'{PROBE_DIR}/ui', check=True)
    subprocess.run(['cmake', '-S', 'gtk3app', '-B', 'gtk3app/build', '-DCMAKE_BUILD_TYPE=Release'], cwd=PROBE_DIR, check=True)
    subprocess.run(['cmake', '--build', 'gtk3app/build'], cwd=PROBE_DIR, check=True)
    return binary


def run_wrapped(binary, mark):
    cmd = ['xvfb-run', '-a', '-s', '-screen 0 1280x800x24', 'dbus-run-session', '--',
           sys.executable, os.path.abspath(__file__), '--one', binary, mark]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120).stdout.strip().splitlines()
    return json.loads(out[-1])


def summary(values):
    return min(values), statistics.median(values)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--one', nargs=2, metavar=('BINARY', 'MARK'))
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    ap.add_argument('--write')
    args = ap.parse_args()
    if args.one:
        print(json.dumps(measure_one(*args.one)))
        return

    subjects = {'tunelift': (args.app, 'shown'), 'bare shell': (build_probe(), 'painted')}
    results = {name: [] for name in subjects}
    for _ in range(args.runs):  # interleaved, so that both see the same machine state
        for name, (binary, mark) in subjects.items():
            results[name].append(run_wrapped(binary, mark))

    rows = []
    for name, runs in results.items():
        painted = summary([r['painted_ms'] for r in runs])
        rss = summary([r['rss_mb'] for r in runs])
        pss = summary([r['pss_mb'] for r in runs])
        rows.append((name, painted, rss, pss))
    ours, floor = rows[0], rows[1]
    ratio = lambda i: ours[i][1] / floor[i][1]  # medians
    lines = [
        f'Measured {time.strftime("%Y-%m-%d")} on {platform.machine()}, {os.cpu_count()} cores, '
        f'{platform.system()} {platform.release()}; {args.runs} fresh starts each, interleaved, '
        'each under its own `xvfb-run` and `dbus-run-session`; memory sampled 2 s after the first paint.',
        '',
        '| | first paint min / median (ms) | RSS min / median (MB) | PSS min / median (MB) |',
        '|---|---|---|---|',
    ]
    for name, painted, rss, pss in rows:
        lines.append(f'| {name} | {painted[0]:.0f} / {painted[1]:.0f} | {rss[0]:.0f} / {rss[1]:.0f} | {pss[0]:.0f} / {pss[1]:.0f} |')
    lines += ['', f'Ratio of medians, Tunelift to the bare shell: first paint {ratio(1):.2f}, '
              f'RSS {ratio(2):.2f}, PSS {ratio(3):.2f} (goal: at most 1.10 on time and memory).']
    text = '\n'.join(lines)
    print(text)
    if args.write:
        with open(args.write) as f:
            doc = f.read()
        begin, end = '<!-- startup:begin -->', '<!-- startup:end -->'
        head, rest = doc.split(begin, 1)
        tail = rest.split(end, 1)[1]
        with open(args.write, 'w') as f:
            f.write(f'{head}{begin}\n{text}\n{end}{tail}')


if __name__ == '__main__':
    main()
