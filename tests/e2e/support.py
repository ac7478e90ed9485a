"""Shared set-up of the window tests: private XDG folders, fake tools, the app binary, the tone
page that Debian's yt-dlp downloads from, and what a test reads back (tags, processes)."""
import json
import os
import re
import shutil
import stat
import subprocess
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BINARY = os.environ.get('TUNELIFT_BINARY', os.path.join(os.path.dirname(__file__), '../../build/dev/tunelift'))
ARTIFACTS = os.environ.get('TUNELIFT_ARTIFACTS', os.path.join(os.path.dirname(__file__), '../../artifacts/e2e'))


class Sandbox:
    """A temporary home with its own XDG folders; `env` is the environment to run the app in."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix='tunelift-e2e-')
        self.data = os.path.join(self.root, 'data')
        self.tools = os.path.join(self.data, 'org.tunelift.Tunelift', 'bin')
        self.work = os.path.join(self.data, 'org.tunelift.Tunelift', 'tmp')
        self.path_bin = os.path.join(self.root, 'path-bin')
        os.makedirs(self.path_bin)
        self.env = dict(os.environ,
                        HOME=os.path.join(self.root, 'home'),
                        XDG_DATA_HOME=self.data,
                        XDG_CONFIG_HOME=os.path.join(self.root, 'config'),
                        XDG_CACHE_HOME=os.path.join(self.root, 'cache'),
                        # Only our fakes: no system-wide tool is found by chance.
                        PATH=self.path_bin,
                        TUNELIFT_TRACE_STARTUP='1',
                        # No test asks the real lyrics database: a stand-in that knows no lyrics.
                        TUNELIFT_LRCLIB_ORIGIN=no_lyrics_origin(),
                        # Inherited by everything the app starts: how its processes are found again.
                        TUNELIFT_E2E_SANDBOX=self.root)

    def fake_tool(self, name, script, folder=None):
        """Writes a fake tool (a shell script) into the tools folder or `folder`."""
        folder = folder or self.tools
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, 'w') as f:
            f.write('#!/bin/sh\n' + script + '\n')
        os.chmod(path, stat.S_IRWXU)
        return path

    def link_real_tools(self, tools=('yt-dlp', 'ffmpeg', 'ffprobe')):
        """Debian's own tools, as if installed into the tools folder."""
        os.makedirs(self.tools, exist_ok=True)
        for tool in tools:
            os.symlink(f'/usr/bin/{tool}', os.path.join(self.tools, tool))

    def open_window(self, log_name='driver.log'):
        """The real window on this sandbox's folders, driven through WebDriver; the driver's log
        goes into the sandbox."""
        from webdriver import Session
        return Session(BINARY, env=self.env, log_path=os.path.join(self.root, log_name))

    def work_entries(self):
        """What the work folder holds (nothing when it does not exist)."""
        return sorted(os.listdir(self.work)) if os.path.isdir(self.work) else []

    def processes(self, exclude=()):
        """{pid: command line} of every live process started in this sandbox's environment (the app,
        its web processes, its tools and their children), apart from the pids in `exclude`."""
        marker = f'TUNELIFT_E2E_SANDBOX={self.root}'.encode()
        found = {}
        for pid in filter(str.isdigit, os.listdir('/proc')):
            try:
                with open(f'/proc/{pid}/environ', 'rb') as f:
                    if marker not in f.read().split(b'\0'):
                        continue
                with open(f'/proc/{pid}/stat') as f:
                    if f.read().rsplit(')', 1)[1].split()[0] == 'Z':
                        continue  # ended, waiting to be reaped by a parent that is not ours
                with open(f'/proc/{pid}/cmdline', 'rb') as f:
                    found[int(pid)] = f.read().replace(b'\0', b' ').decode(errors='replace').strip()
            except OSError:
                continue  # gone meanwhile, or not ours to read
        return {pid: cmd for pid, cmd in found.items() if pid not in exclude}

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class QuietHandler(BaseHTTPRequestHandler):
    """A request handler for the loopback servers of the tests: whole answers, no log lines."""

    def send(self, status, kind, body):
        self.send_response(status)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class TonePage(QuietHandler):
    """Pages yt-dlp's generic extractor reads (a title and an og:video address) and the tone they
    name, sent slowly enough that yt-dlp reports progress for a few seconds. "/tone.html" is titled
    TONE_TITLE; "/tone/NAME.html" is titled NAME (its own link, so a queue can hold several)."""

    tone = b''
    chunk, pause = 4096, 0.15

    def do_GET(self):
        origin = f'http://127.0.0.1:{self.server.server_port}'
        if self.path == '/tone.html' or (self.path.startswith('/tone/') and self.path.endswith('.html')):
            title = TONE_TITLE if self.path == '/tone.html' else self.path[len('/tone/'):-len('.html')]
            body = (f'<!doctype html><html><head><meta charset="utf-8"><title>{title}</title>'
                    f'<meta property="og:title" content="{title}">'
                    f'<meta property="og:video" content="{origin}/tone.m4a"></head><body></body></html>').encode()
            self.send(200, 'text/html; charset=utf-8', body)
        elif self.path == '/tone.m4a':
            self.send_response(200)
            self.send_header('Content-Type', 'audio/mp4')
            self.send_header('Content-Length', str(len(self.tone)))
            self.end_headers()
            try:
                for start in range(0, len(self.tone), self.chunk):
                    self.wfile.write(self.tone[start:start + self.chunk])
                    self.wfile.flush()
                    time.sleep(self.pause)
            except (BrokenPipeError, ConnectionResetError):
                pass  # a reader that only wanted the headers, or a download cancelled
        else:
            self.send(404, 'text/plain', b'not here')


TONE_TITLE = 'Test Tone'


def ffmpeg(*args):
    """Debian's ffmpeg, quiet, overwriting: how a test makes the media it serves."""
    subprocess.run(['/usr/bin/ffmpeg', '-loglevel', 'error', '-y', *args], check=True)


def make_tone(path, seconds=5):
    """A 440 Hz sine as AAC (five seconds: about 80 KB, so about three seconds at the page's pace)."""
    ffmpeg('-f', 'lavfi', '-i', f'sine=frequency=440:duration={seconds}', '-c:a', 'aac', '-b:a', '128k', path)
    with open(path, 'rb') as f:
        return f.read()


class LoopbackServer:
    """`handler`'s pages on 127.0.0.1, served from a thread until `close()`."""

    def __init__(self, handler):
        self.server = ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f'http://127.0.0.1:{self.server.server_port}'

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class NoLyrics(QuietHandler):
    """LRCLIB as it answers for a track it does not know: 404 to a lookup, no result to a search."""

    def do_GET(self):
        if self.path.startswith('/api/search'):
            self.send(200, 'application/json', b'[]')
        else:
            self.send(404, 'application/json', b'{"code":404,"name":"TrackNotFound","message":"Failed to find specified track"}')


_no_lyrics = None


def no_lyrics_origin():
    """The origin of one NoLyrics server for the whole test run, started when first asked for."""
    global _no_lyrics
    if _no_lyrics is None:
        _no_lyrics = LoopbackServer(NoLyrics)
    return _no_lyrics.origin


class ToneServer(LoopbackServer):
    """The tone pages on 127.0.0.1, served from a thread until `close()`."""

    def __init__(self, box, seconds=5, handler=TonePage):
        handler.tone = make_tone(os.path.join(box.root, 'tone.m4a'), seconds)
        super().__init__(handler)

    def link(self, title=None):
        return f'{self.origin}/tone.html' if title is None else f'{self.origin}/tone/{title}.html'


def parent_of(pid):
    with open(f'/proc/{pid}/stat') as f:
        return int(f.read().rsplit(')', 1)[1].split()[1])


def app_pid(box, session, exclude=()):
    """The app the driver started for the session: the driver's child, run with --automation; None
    when it is gone."""
    for pid, cmd in box.processes(exclude={session.driver.pid, *exclude}).items():
        try:
            if parent_of(pid) == session.driver.pid and '--automation' in cmd.split():
                return pid
        except OSError:
            continue
    return None


def click_quietly(session, ref):
    """A click whose answer may never come, as when the page goes with the app it quits."""
    try:
        session.click_element(ref)
    except Exception:  # the app ended under the click: that is the point
        pass


def tags_of(path):
    """The container format and the tags (keys in lower case) that ffprobe reads from a file."""
    out = subprocess.run(['/usr/bin/ffprobe', '-v', 'error', '-show_format', '-of', 'json', path],
                         check=True, capture_output=True, text=True).stdout
    fmt = json.loads(out)['format']
    return fmt['format_name'], {k.lower(): v for k, v in fmt.get('tags', {}).items()}


def page_text(session):
    return session.execute('return document.body.innerText')


def queue_row(session):
    """The text of the download queue's first row as shown (running rows come first, then waiting, then
    the newest finished), or empty without one."""
    return session.execute('const row = document.querySelector(\'section[aria-label="Queue"] li\');'
                           'return row ? row.innerText : ""')


def wait_until_saved(session, timeout=90, each_poll=None):
    """Waits until the queue's first row says its MP3 is saved and returns the row's text; fails at
    once when a row offers a retry (a download failed). `each_poll()` runs at every look meanwhile."""
    deadline = time.monotonic() + timeout
    while not re.search(r'Saved .+\.mp3', row := queue_row(session)):
        if time.monotonic() > deadline:
            raise AssertionError(f'not saved within {timeout} s: {row}')
        retries = session.execute('return [...document.querySelectorAll("li button")]'
                                  '.map((b) => b.getAttribute("aria-label")).join()')
        if 'Retry' in retries:
            raise AssertionError(f'the download failed: {row}')
        if each_poll:
            each_poll()
        time.sleep(0.2)
    return row


def open_rail(session, name):
    """Clicks the navigation rail's item named `name` (as shown in the current language)."""
    item = session.wait_for(lambda: session.by_name('nav button, nav a', name))
    if item is None:
        raise AssertionError(f'no {name} item in the navigation rail: {page_text(session)}')
    session.click_element(item)


def shoot(session, name):
    """Saves a picture of the window to the artifacts, once the page's entrance animations are over
    and two frames later, so that it matches the DOM."""
    session.execute_async('const done = arguments[0];'
                          'const finite = document.getAnimations().filter((a) => a.effect.getComputedTiming().endTime !== Infinity);'
                          'Promise.all(finite.map((a) => a.finished)).catch(() => null)'
                          '.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));')
    session.screenshot(os.path.join(ARTIFACTS, name))


def checked(session, group):
    """The name of the chosen option of the shown radio group named `group` (chips, segments), or None."""
    return session.execute('const g = [...document.querySelectorAll(`[role="radiogroup"][aria-label="${arguments[0]}"]`)]'
                           '.find((el) => el.getClientRects().length > 0);'
                           'const on = g && g.querySelector(\'[role="radio"][aria-checked="true"]\');'
                           'return on ? on.textContent.trim() : null', group)


def choose(session, group, option):
    """Clicks the option named `option` of the shown radio group named `group`, and waits until it is the chosen one."""
    ref = session.wait_for(lambda: session.by_name(f'[role="radiogroup"][aria-label="{group}"] [role="radio"]', option))
    if ref is None:
        raise AssertionError(f'no {option} in {group}: {page_text(session)}')
    settle(session)
    session.click_element(ref)
    # The option itself, not the group by its name: choosing a language renames the group.
    if session.wait_for(lambda: session.call('GET', f'/element/{ref}/attribute/aria-checked') == 'true') is not True:
        raise AssertionError(f'{option} of {group} is not chosen after a click: {checked(session, group)}')


def settle(session):
    """Waits until the page's entrance and other finite animations are over: the driver finds where
    an element is, then clicks there, and on a busy machine a page still sliding in has moved on by then."""
    session.execute_async('const done = arguments[0];'
                          'const finite = document.getAnimations().filter((a) => a.effect.getComputedTiming().endTime !== Infinity);'
                          'Promise.all(finite.map((a) => a.finished)).catch(() => null).then(() => done(null));')
