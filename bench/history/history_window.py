#!/usr/bin/env python3
"""History page in the real window (WebKitGTK), with 500 stored entries: each keystroke in the search
box, typed through WebDriver, from its input event to the frame painted after it, and each opening
of the page from the click on its navigation item to its first painted frame. The page times itself:
listeners put in through WebDriver note the event's time, then wait for the handlers to end (a task),
the next animation frame and the task after it.

    python3 bench/history/history_window.py [--app build/release/tunelift] [--opens 20] [--rounds 2] [--style CSS]

--style adds a style sheet to the page before the measures, to see what a part of the page costs
(e.g. `--style '.page-area__decor{display:none}'`).

Starts its own X server and session bus (xvfb-run, dbus-run-session) unless DISPLAY is set already.
Prints median, p95 and max of each, and the same goals as history_bench.mjs.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))
sys.path.insert(0, os.path.join(ROOT, 'tests/e2e'))
sys.path.insert(0, os.path.join(ROOT, 'bench'))

QUERIES = ['love', 'sơn tùng', 'em của', 'queen bohemian', 'a']
BACKSPACE = '\uE003'
KEY_GAP_S = 0.12
FRAME_MS = 16.7
SONGS = [
    ('Lạc Trôi', 'Sơn Tùng M-TP'), ('Chạy Ngay Đi', 'Sơn Tùng M-TP'), ('Em Của Ngày Hôm Qua', 'Sơn Tùng M-TP'),
    ('Waiting For You', 'MONO'), ('See Tình', 'Hoàng Thùy Linh'), ('Hoa Nở Không Màu', 'Hoài Lâm'),
    ('Bohemian Rhapsody', 'Queen'), ('Somebody To Love', 'Queen'), ('Take On Me', 'a-ha'),
    ('Love Story', 'Taylor Swift'), ('Blank Space', 'Taylor Swift'), ('Crazy In Love', 'Beyoncé'),
    ('Shape of You', 'Ed Sheeran'), ('Perfect', 'Ed Sheeran'), ('Bad Guy', 'Billie Eilish'),
    ('Blinding Lights', 'The Weeknd'), ('Levitating', 'Dua Lipa'), ('Em Gái Mưa', 'Hương Tràm'),
    ('Nơi Này Có Anh', 'Sơn Tùng M-TP'), ('Có Chắc Yêu Là Đây', 'Sơn Tùng M-TP'), ('voice memo', ''),
    ('Lost Stars', 'Adam Levine'), ('Someone Like You', 'Adele'), ('Hello', 'Adele'),
]
NOW_MS = 1_795_167_000_000  # 2026-11-20 09:30 UTC


def history(count):
    items = []
    for i in range(count):
        title, artist = SONGS[i % len(SONGS)]
        items.append({'id': f'bench-{i}', 'url': f'https://www.youtube.com/watch?v=h{i}',
                      'file': f'/home/u/Music/{artist + " - " if artist else ""}{title} ({i}).mp3',
                      'title': title, 'artist': artist, 'thumbnail': '', 'source': 'youtube',
                      'quality': 'best', 'at': NOW_MS - i * 7 * 60_000})
    return json.dumps({'state': {'items': items}, 'version': 0})


# The marks: an input event or a click on the history item starts a sample; the task after the
# handlers, then the next animation frame and the task after it, end it.
INSTALL = """
if (window.__bench) return;
const bench = (window.__bench = { samples: [], pending: 0 });
function sample(kind) {
  const start = performance.now();
  bench.pending++;
  setTimeout(() => requestAnimationFrame(() => setTimeout(() => {
    bench.samples.push({ kind, painted: performance.now() - start });
    bench.pending--;
  })));
}
document.addEventListener('input', () => sample('key'), true);
document.addEventListener('click', (e) => {
  if (e.target instanceof Element && e.target.closest('#nav-history') && !document.querySelector('.history-page')) sample('open');
}, true);
"""


def stats(values):
    ordered = sorted(values)
    p95 = ordered[min(len(ordered) - 1, int(0.95 * len(ordered)))]
    return statistics.median(ordered), p95, ordered[-1]


def measure(args):
    from support import Sandbox
    from webdriver import Session
    box = Sandbox()
    box.link_real_tools()
    session = Session(os.path.abspath(args.app), env=box.env, log_path=os.path.join(box.root, 'driver.log'))
    try:
        ready = lambda: session.execute('return document.documentElement.hasAttribute("data-shown")')
        session.wait_for(ready, timeout=60)
        session.execute('localStorage.setItem("tunelift.history.v5", arguments[0]);'
                        'localStorage.setItem("tunelift.settings.v5", JSON.stringify({state: {s: {lang: "en", notify: false}}, version: 1}))',
                        history(args.entries))
        session.execute('location.reload()')
        time.sleep(1)
        session.wait_for(ready, timeout=60)
        time.sleep(1)
        session.execute(INSTALL)
        if args.style:
            session.execute('const s = document.createElement("style"); s.textContent = arguments[0]; document.head.append(s)', args.style)
        settled = lambda: session.execute('return window.__bench.pending === 0')

        for _ in range(args.opens):
            session.click('#nav-history')
            session.wait_for(lambda: session.execute('return document.querySelector(".history-page input") !== null'))
            session.wait_for(settled)
            time.sleep(0.3)
            session.click('#nav-download')
            time.sleep(0.3)

        session.click('#nav-history')
        search = session.wait_for(lambda: session.element('return document.querySelector(".history-page input")'))
        session.click_element(search)
        time.sleep(0.5)
        drawn = session.execute('return document.querySelectorAll(".history-page__list > li").length')
        for _ in range(args.rounds):
            for query in QUERIES:
                for key in [*query, *[BACKSPACE] * len(query)]:
                    session.type_into(search, key)
                    session.wait_for(settled)
                    time.sleep(KEY_GAP_S)
        samples = session.execute('return window.__bench.samples')
        agent = session.execute('return navigator.userAgent')
    finally:
        session.close()
        box.remove()

    of = lambda kind: [s['painted'] for s in samples if s['kind'] == kind]
    print(f'{os.path.relpath(os.path.abspath(args.app), ROOT)}, {agent}; {args.entries} entries stored '
          f'({drawn} rows drawn at first){", with " + args.style if args.style else ""}, load average {os.getloadavg()[0]:.1f} at the end.')
    print('| (ms) | median | p95 | max | samples |\n|---|---|---|---|---|')
    for name, kind in (('keystroke to painted frame', 'key'), ('opening the page: click to painted frame', 'open')):
        values = of(kind)
        print(f'| {name} | ' + ' | '.join(f'{v:.1f}' for v in stats(values)) + f' | {len(values)} |')
    print()
    from goal import goal
    for name, kind, reference in (('history keystroke painted p95 over one frame, window', 'key', FRAME_MS),
                                  ('history opening painted p95 over two frames, window', 'open', 2 * FRAME_MS)):
        goal(name, stats(of(kind))[1], reference, 1, 'ms')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    parser.add_argument('--entries', type=int, default=500)
    parser.add_argument('--opens', type=int, default=20)
    parser.add_argument('--rounds', type=int, default=2)
    parser.add_argument('--style', default='')
    args = parser.parse_args()
    if not os.environ.get('DISPLAY'):
        # Again inside an X server and a session bus of its own.
        run = ['xvfb-run', '-a', '-s', '-screen 0 1280x800x24', 'dbus-run-session', '--', sys.executable, *sys.argv]
        raise SystemExit(subprocess.run(run).returncode)
    measure(args)


if __name__ == '__main__':
    main()
