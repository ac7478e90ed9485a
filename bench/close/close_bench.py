#!/usr/bin/env python3
"""Closing mid-download: the time from the click on Quit (the question the title bar's Close button
asks), while Debian's yt-dlp downloads a slowly served tone, to the end of the app's process (the
goal: under 100 ms).
Runs the window journey that closes the window during a download several times, each in its own
X server and session bus, and reads the figure each run prints.

    python3 bench/close/close_bench.py [--runs 5] [--app build/release/tunelift] [--write docs/PERFORMANCE.md]

With --write, replaces the closing section of the given file (between its markers).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from goal import goal  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))
JOURNEY = os.path.join(ROOT, 'tests/e2e/close_during_download.test.py')
BEGIN, END = '<!-- close:begin -->', '<!-- close:end -->'


def one_run(app):
    env = dict(os.environ, TUNELIFT_BINARY=app, TUNELIFT_ARTIFACTS=os.path.join(ROOT, 'build/bench/close'))
    run = subprocess.run(['xvfb-run', '-a', '-s', '-screen 0 1280x800x24', 'dbus-run-session', '--',
                          sys.executable, JOURNEY], env=env, capture_output=True, text=True, timeout=300)
    found = re.search(r'close to exit: (\d+) ms', run.stderr)
    if run.returncode != 0 or not found:
        raise SystemExit(f'the journey failed:\n{run.stderr[-3000:]}')
    return int(found.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    parser.add_argument('--write')
    args = parser.parse_args()

    times = []
    for i in range(args.runs):
        times.append(one_run(os.path.abspath(args.app)))
        print(f'run {i + 1}: {times[-1]} ms', flush=True)
    load = os.getloadavg()[0]
    table = (f'| runs | median | fastest | slowest | goal |\n|---|---|---|---|---|\n'
             f'| {len(times)} | {statistics.median(times):.0f} ms | {min(times)} ms | {max(times)} ms | 100 ms |\n\n'
             f'`{os.path.relpath(args.app, ROOT)}`, load average {load:.1f} at the end.\n')
    print(table)
    goal('close: the click on Quit to the end of the process, median', statistics.median(times), 100, 1, 'ms')
    if args.write:
        with open(args.write) as f:
            text = f.read()
        if BEGIN not in text or END not in text:
            raise SystemExit(f'{args.write} has no {BEGIN} … {END} section')
        head, rest = text.split(BEGIN, 1)
        with open(args.write, 'w') as f:
            f.write(head + BEGIN + '\n' + table + rest[rest.index(END):])


if __name__ == '__main__':
    main()
