"""Closing the window while a song downloads asks first. The title bar's Close and the window
manager's (Alt+F4 under a real window manager) both open the question; Cancel leaves the download
running; Quit ends the app and every process it started. The next start, on the same folders, offers
the unfinished link back, and adding it puts the row back in the queue. A page that does not answer
the question cannot keep the window open: the window manager's second close goes through. Debian's
own yt-dlp and ffmpeg fetch a tone from a page served slowly on this machine."""
import os
import re
import select
import shutil
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import (TONE_TITLE, Sandbox, TonePage, ToneServer, app_pid, click_quietly, page_text, queue_row,  # noqa: E402
                     settle, shoot)


class SlowTonePage(TonePage):
    """A second between chunks: each download lasts about forty seconds, time enough to ask twice."""
    pause = 1.0


def xprop(*args):
    return subprocess.run(['xprop', '-notype', *args], capture_output=True, text=True, timeout=10).stdout


def client_windows():
    return [int(w, 16) for w in re.findall(r'0x[0-9a-f]+', xprop('-root', '_NET_CLIENT_LIST').partition('#')[2])]


def pid_of(window):
    found = re.search(r'_NET_WM_PID = (\d+)', xprop('-id', hex(window), '_NET_WM_PID'))
    return int(found.group(1)) if found else None


class QuitWithDownloadsTest(unittest.TestCase):
    def setUp(self):
        # The window manager's close (Alt+F4) is the window manager's: run one, as every desktop has.
        self.wm = subprocess.Popen([shutil.which('openbox') or 'openbox'], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.box = Sandbox()
        os.makedirs(os.path.join(self.box.env['HOME'], 'Downloads'))
        self.box.link_real_tools()
        self.server = ToneServer(self.box, seconds=10, handler=SlowTonePage)
        self.link = self.server.link()
        self.sessions = []

    def tearDown(self):
        for session in self.sessions:
            session.close()
        self.server.close()
        self.box.remove()
        self.wm.terminate()
        self.wm.wait(10)

    def start(self, name):
        session = self.box.open_window(f'{name}.log')
        self.sessions.append(session)
        self.assertTrue(session.wait_for(lambda: session.by_name('input', 'Paste a link or type a song name'), 30),
                        page_text(session))
        return session

    def others(self):
        """What runs in the sandbox apart from the drivers: the app, its web processes and tools."""
        return self.box.processes(exclude={x.driver.pid for x in self.sessions})

    def app_pid(self, s):
        pid = app_pid(self.box, s, exclude={x.driver.pid for x in self.sessions})
        self.assertIsNotNone(pid, self.others())
        return pid

    def ytdlp_runs(self, s):
        return any('yt-dlp' in cmd and self.link in cmd for cmd in self.others().values())

    def wait_downloading(self, s):
        """Until yt-dlp runs for the link and the queue's row shows its progress."""
        deadline = time.monotonic() + 60
        while not (self.ytdlp_runs(s) and re.search(r'\d+%', queue_row(s))):
            self.assertLess(time.monotonic(), deadline, (queue_row(s), self.others()))
            time.sleep(0.1)

    def question(self, s, name):
        """The text of the open question named `name`, once it has come in."""
        dialog = s.wait_for(lambda: s.by_name('.modal-backdrop.is-shown [role="dialog"]', name))
        self.assertIsNotNone(dialog, page_text(s))
        return s.execute('return document.querySelector(\'.modal-backdrop.is-shown [role="dialog"]\').innerText')

    def window_of(self, app):
        """The app's top-level window as the window manager lists it, made the active one."""
        self.assertTrue(s_wait(lambda: [w for w in client_windows() if pid_of(w) == app]), client_windows())
        window = next(w for w in client_windows() if pid_of(w) == app)
        subprocess.run(['xdotool', 'windowactivate', '--sync', str(window)], check=True, timeout=30)
        return window

    @staticmethod
    def press_alt_f4():
        """The window manager's close of the active window, as a person gives it."""
        subprocess.run(['xdotool', 'key', 'alt+F4'], check=True, timeout=30)

    def close_by_window_manager(self, s, app, name):
        """Alt+F4 on the app's window until the question named `name` comes in, as a person presses
        it again when nothing happened: on a loaded machine the window manager can drop the first
        key while the window it just activated is still being mapped into focus."""
        for _ in range(3):
            self.window_of(app)
            self.press_alt_f4()
            if s.wait_for(lambda: s.by_name('.modal-backdrop.is-shown [role="dialog"]', name), timeout=8):
                break
        return self.question(s, name)

    def wait_gone(self, s, exited):
        """Until the app has ended, then until nothing it started is left (WebKit's helpers see their
        parent go and end on their own: they get ten seconds)."""
        ready, _, _ = select.select([exited], [], [], 30)
        os.close(exited)
        self.assertTrue(ready, 'the app still runs 30 s after it was told to quit')
        deadline = time.monotonic() + 10
        while (left := self.others()) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(left, {})

    @staticmethod
    def click_quietly(s, ref):
        """The click sent from a thread: its answer may never come."""
        threading.Thread(target=lambda: click_quietly(s, ref), daemon=True).start()

    def test_closing_mid_download_asks_and_quitting_offers_the_link_at_the_next_start(self):
        s = self.start('driver-1')
        s.type_into(s.by_name('input', 'Paste a link or type a song name'), self.link)
        self.assertTrue(s.wait_for(lambda: s.by_name('button', 'Edit tags'), timeout=30), page_text(s))
        s.click_element(s.by_name('button', 'Download MP3'))
        self.wait_downloading(s)
        app = self.app_pid(s)

        # The title bar's Close asks; Cancel keeps the download going.
        s.click_element(s.by_name('.title-bar__buttons button', 'Close'))
        self.assertIn('Quit and stop it?', self.question(s, '1 download is running'))
        settle(s)
        shoot(s, 'quit-question.png')
        s.click_element(s.by_name('[role="dialog"] button', 'Cancel'))
        self.assertTrue(s.wait_for(lambda: s.by_name('[role="dialog"]', '1 download is running') is None), page_text(s))
        self.assertTrue(self.ytdlp_runs(s), self.others())
        self.assertIn('%', queue_row(s))

        # The window manager's close asks too; Quit ends the app and everything it started.
        self.close_by_window_manager(s, app, '1 download is running')
        self.assertTrue(self.ytdlp_runs(s), self.others())
        exited = os.pidfd_open(app)  # readable once the process has ended
        self.click_quietly(s, s.by_name('[role="dialog"] button', 'Quit'))
        self.wait_gone(s, exited)

        # The next start offers the link back; adding it puts the row back and it downloads again.
        s = self.start('driver-2')
        offer = s.wait_for(lambda: s.by_name('section', '1 download did not finish'))
        self.assertIsNotNone(offer, page_text(s))
        self.assertIn(TONE_TITLE, s.execute("return document.querySelector('[aria-labelledby=\"unfinished-banner-title\"]').innerText"))
        self.assertEqual(queue_row(s), '')
        shoot(s, 'unfinished-offer.png')
        s.click_element(s.by_name('section button', 'Add it again'))
        self.assertTrue(s.wait_for(lambda: TONE_TITLE in queue_row(s)), page_text(s))
        self.assertIsNone(s.by_name('section', '1 download did not finish'))
        self.wait_downloading(s)

        # A page that does not answer the question (it hears the request and ignores it) cannot keep
        # the window open: the window manager's close is held once, and the second one goes through.
        s.execute('window.__heard = []; const emit = window.__tunelift_emit;'
                  'window.__tunelift_emit = (name, payload) =>'
                  '  name === "close-requested" ? window.__heard.push(name) : emit(name, payload);'
                  'return null')
        app = self.app_pid(s)
        exited = os.pidfd_open(app)
        self.window_of(app)
        self.press_alt_f4()
        self.assertEqual(s.wait_for(lambda: s.execute('return window.__heard')), ['close-requested'])
        self.assertTrue(self.ytdlp_runs(s), self.others())
        self.press_alt_f4()
        self.wait_gone(s, exited)


def s_wait(predicate, timeout=20):
    deadline = time.monotonic() + timeout
    while not (value := predicate()):
        if time.monotonic() > deadline:
            return value
        time.sleep(0.05)
    return value


if __name__ == '__main__':
    unittest.main()
