#!/usr/bin/env python3
"""Start-up benchmark: for Tunelift and for the bare web-view shell (the cost floor of GTK 3 +
WebKitGTK with a small React page), interleaved in one run, each start in a fresh X server and
session bus:
- first paint: from spawning the process to the page's first painted frame;
- ready: to the moment the user can type (Tunelift's text field has the focus in a painted frame;
  the shell has no field, so its first paint stands in);
- memory: RSS and PSS summed over the process and all its descendants, 2 s after the first paint.

Two kinds of start: a first start (a new home folder each time: no caches) and a later start (each
subject keeps one home folder across its runs, after one start that is not counted, as a user's
machine does, with the shader and web caches it leaves).

    python3 bench/startup/startup.py [--runs 5] [--app build/release/tunelift] [--write docs/PERFORMANCE.md]
        [--also 'NAME|BINARY|PAINT_MARK[|READY_MARK][|VAR=VALUE…]' …]

--also adds a subject (a build that differs in one thing, or the same build with an environment
variable set); it is measured beside the others and shown in the tables, not in the goals. The bare
shell is built from ../shared/ref/webview-probe into build/bench/ (its sources are copied, never
modified). Prints the tables and each goal with its ratio; with --write, replaces the start-up
section of the given file.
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
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from goal import goal  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))
PROBE_SRC = os.path.abspath(os.path.join(ROOT, '../shared/ref/webview-probe'))
PROBE_DIR = os.path.join(ROOT, 'build/bench/webview-probe')
SETTLE_S = 2.0
MARK_TIMEOUT_S = 30.0
GOALS = [  # (measure, what, limit): Tunelift's median over the shell's first-paint or PSS median
    ('painted_ms', 'first paint', 1.10),
    ('ready_ms', 'ready to type (to the shell\'s first paint)', 1.15),
    ('pss_mb', 'PSS 2 s after the first paint', 1.10),
]
KINDS = {'first': 'first start (new home folder)', 'later': 'later start (home folder kept)'}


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


def home_env(home):
    return dict(HOME=home, XDG_DATA_HOME=f'{home}/data', XDG_CONFIG_HOME=f'{home}/config', XDG_CACHE_HOME=f'{home}/cache')


def measure_one(binary, paint_mark, ready_mark, home):
    """One start; the trace's marks are read on a thread, so that the memory is sampled on time."""
    env = dict(os.environ, TUNELIFT_TRACE_STARTUP='1', **home_env(home))
    marks, seen = {}, threading.Condition()
    t0 = time.monotonic_ns() // 1000
    proc = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def read():
        for line in proc.stdout:
            parts = line.split()
            if len(parts) == 3 and parts[0] == 'T':
                with seen:
                    marks.setdefault(parts[1], (int(parts[2]) - t0) / 1000.0)
                    seen.notify_all()
    threading.Thread(target=read, daemon=True).start()

    def wait_for(mark, until):
        with seen:
            seen.wait_for(lambda: mark in marks, timeout=max(0.0, until - time.monotonic()))
            return marks.get(mark)

    deadline = time.monotonic() + MARK_TIMEOUT_S
    painted = wait_for(paint_mark, deadline)
    sample_at = time.monotonic() + SETTLE_S
    ready = wait_for(ready_mark, deadline) if ready_mark else painted
    time.sleep(max(0.0, sample_at - time.monotonic()))
    rss = pss = 0
    for p in descendants(proc.pid):
        r, s = memory_kb(p)
        rss, pss = rss + r, pss + s
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
    return {'painted_ms': painted, 'ready_ms': ready, 'rss_mb': rss / 1024, 'pss_mb': pss / 1024}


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


def run_wrapped(subject, home):
    cmd = ['xvfb-run', '-a', '-s', '-screen 0 1280x800x24', 'dbus-run-session', '--', sys.executable,
           os.path.abspath(__file__), '--one', subject['binary'], subject['paint'], subject['ready'] or '-', home]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120, env=dict(os.environ, **subject['env']))
    return json.loads(out.stdout.strip().splitlines()[-1])


def parse_also(spec):
    name, binary, paint, *rest = spec.split('|')
    ready = rest.pop(0) if rest and '=' not in rest[0] else None
    return {'name': name, 'binary': os.path.abspath(binary), 'paint': paint, 'ready': ready,
            'env': dict(item.split('=', 1) for item in rest)}


def median(runs, key):
    values = [r[key] for r in runs if r[key] is not None]
    return (min(values), statistics.median(values)) if len(values) == len(runs) else (None, None)


def report(results, subjects, runs):
    fmt = lambda pair, digits=0: '–' if pair[0] is None else f'{pair[0]:.{digits}f} / {pair[1]:.{digits}f}'
    lines = [
        f'Measured {time.strftime("%Y-%m-%d")} on {platform.machine()}, {os.cpu_count()} cores, '
        f'{platform.system()} {platform.release()}; {runs} start{"s" if runs != 1 else ""} of each kind per subject, interleaved, '
        f'each under its own `xvfb-run` and `dbus-run-session`; memory sampled 2 s after the first paint; '
        f'load average {os.getloadavg()[0]:.1f} at the end.',
    ]
    for kind, title in KINDS.items():
        lines += ['', f'{title[0].upper()}{title[1:]}:', '',
                  '| | first paint min / median (ms) | ready min / median (ms) | RSS min / median (MB) | PSS min / median (MB) |',
                  '|---|---|---|---|---|']
        for s in subjects:
            rs = results[(kind, s['name'])]
            lines.append(f"| {s['name']} | {fmt(median(rs, 'painted_ms'))} | {fmt(median(rs, 'ready_ms'))} | "
                         f"{fmt(median(rs, 'rss_mb'))} | {fmt(median(rs, 'pss_mb'))} |")
    lines += ['', 'Goals, Tunelift\'s median over the bare shell\'s:', '',
              '| start | measure | Tunelift | bare shell | ratio | goal | |', '|---|---|---|---|---|---|---|']
    for kind in KINDS:
        ours, floor = results[(kind, 'tunelift')], results[(kind, 'bare shell')]
        for key, what, limit in GOALS:
            unit = 'MB' if key.endswith('_mb') else 'ms'
            mine = median(ours, key)[1]
            base = median(floor, 'pss_mb' if unit == 'MB' else 'painted_ms')[1]
            if mine is None or base is None:
                lines.append(f'| {kind} | {what} | – | – | – | ≤ {limit:.2f} | not measured |')
                continue
            ratio = goal(f'start-up, {kind} start, {what}', mine, base, limit, unit)
            lines.append(f'| {kind} | {what} | {mine:.0f} {unit} | {base:.0f} {unit} | {ratio:.2f} | ≤ {limit:.2f} | '
                         f'{"met" if ratio <= limit else "missed"} |')
    return '\n'.join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--one', nargs=4, metavar=('BINARY', 'PAINT_MARK', 'READY_MARK', 'HOME'))
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    ap.add_argument('--also', action='append', default=[])
    ap.add_argument('--write')
    args = ap.parse_args()
    if args.one:
        binary, paint, ready, home = args.one
        print(json.dumps(measure_one(binary, paint, None if ready == '-' else ready, home)))
        return

    subjects = [{'name': 'tunelift', 'binary': args.app, 'paint': 'shown', 'ready': 'ready', 'env': {}},
                {'name': 'bare shell', 'binary': build_probe(), 'paint': 'painted', 'ready': None, 'env': {}}]
    subjects += [parse_also(spec) for spec in args.also]
    scratch = tempfile.mkdtemp(prefix='tunelift-bench-')
    kept = {s['name']: os.path.join(scratch, f'kept-{i}') for i, s in enumerate(subjects)}
    try:
        for s in subjects:  # the later starts' homes get their caches from one start not counted
            run_wrapped(s, kept[s['name']])
        results = {(kind, s['name']): [] for kind in KINDS for s in subjects}
        for i in range(args.runs):  # interleaved, so that all see the same machine state
            for s in subjects:
                fresh = os.path.join(scratch, f'fresh-{i}-{subjects.index(s)}')
                results[('first', s['name'])].append(run_wrapped(s, fresh))
                shutil.rmtree(fresh, ignore_errors=True)
                results[('later', s['name'])].append(run_wrapped(s, kept[s['name']]))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    text = report(results, subjects, args.runs)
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
