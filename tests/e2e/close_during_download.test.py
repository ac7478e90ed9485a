"""The user closes the window with the title bar's Close button while a song is downloading and
confirms with Quit: the app ends at once, without waiting for the download, taking every process it
started with it (its web processes, yt-dlp, ffmpeg);
the unfinished job's scratch folder stays behind, and the next start clears it. Debian's own yt-dlp
and ffmpeg fetch a tone from a page served slowly on this machine."""
import os
import re
import select
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import Sandbox, TonePage, ToneServer, app_pid, click_quietly, page_text, queue_row, shoot  # noqa: E402

# The download has about fifteen seconds to go when Close is clicked: an app that ends within this
# bound did not wait for it. How soon it ends (the goal is within a second) is measured by
# bench/close, which runs this journey on a quiet machine and reads the figure it prints.
PROMPT_LIMIT = 5.0


class SlowTonePage(TonePage):
    """Half a second between chunks: the download lasts about twenty seconds."""
    pause = 0.5


class CloseDuringDownloadTest(unittest.TestCase):
    def setUp(self):
        self.box = Sandbox()
        os.makedirs(os.path.join(self.box.env['HOME'], 'Downloads'))
        self.box.link_real_tools()
        self.server = ToneServer(self.box, seconds=10, handler=SlowTonePage)
        self.sessions = []

    def tearDown(self):
        # Sessions whose app is gone already: the driver answers the end of the session with an
        # error, or not at all, and is stopped regardless.
        for session in self.sessions:
            session.close()
        self.server.close()
        self.box.remove()

    def start(self, name):
        session = self.box.open_window(f'{name}.log')
        self.sessions.append(session)
        return session

    def test_closing_the_window_mid_download_ends_everything_and_the_next_start_clears_the_work_folder(self):
        box, link = self.box, self.server.link()
        s = self.start('driver-1')
        field = s.wait_for(lambda: s.by_name('input', 'Paste a link or type a song name'))
        self.assertIsNotNone(field, page_text(s))
        s.type_into(field, link)
        self.assertTrue(s.wait_for(lambda: s.by_name('button', 'Edit tags'), timeout=30), page_text(s))
        s.click_element(s.by_name('button', 'Download MP3'))

        # yt-dlp runs for the job and the queue shows its progress.
        tool, job_folder = None, None
        deadline = time.monotonic() + 60
        while True:
            self.assertLess(time.monotonic(), deadline, (queue_row(s), box.processes(exclude={s.driver.pid})))
            for pid, cmd in box.processes(exclude={s.driver.pid}).items():
                found = re.search(re.escape(box.work) + r'/job-[^/ ]+', cmd)
                if 'yt-dlp' in cmd and link in cmd and found:
                    tool, job_folder = pid, found.group(0)
            if tool and re.search(r'\d+%', queue_row(s)):
                break
            time.sleep(0.1)
        self.assertTrue(os.path.isdir(job_folder), box.work_entries())
        shoot(s, 'close-while-downloading.png')

        app = app_pid(box, s)
        self.assertIsNotNone(app, box.processes(exclude={s.driver.pid}))
        exited = os.pidfd_open(app)  # readable once the process has ended
        close = s.by_name('.title-bar__buttons button', 'Close')
        self.assertIsNotNone(close, page_text(s))
        # With a download running, Close asks first.
        s.click_element(close)
        quit_ = s.wait_for(lambda: s.by_name('[role="dialog"] button', 'Quit'))
        self.assertIsNotNone(quit_, page_text(s))

        # The click's answer may never come (the page goes with the app): it is sent from a thread,
        # and the time runs from the moment it is sent.
        clicked = time.monotonic()
        threading.Thread(target=lambda: click_quietly(s, quit_), daemon=True).start()
        ready, _, _ = select.select([exited], [], [], 30)
        took = time.monotonic() - clicked
        os.close(exited)
        self.assertTrue(ready, 'the app still runs 30 s after the click on Quit')
        print(f'close to exit: {took * 1000:.0f} ms', file=sys.stderr)
        self.assertLess(took, PROMPT_LIMIT)

        # Nothing it started outlives it: its web processes, yt-dlp and ffmpeg. WebKit's helpers see
        # their parent go and end on their own (within 0.3 to 2.5 s on a busy machine): they are given
        # up to ten seconds.
        deadline = time.monotonic() + 10
        while (left := box.processes(exclude={s.driver.pid})) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(left, {})
        # The job did not finish: its scratch folder is left for the next start.
        self.assertTrue(os.path.isdir(job_folder), box.work_entries())

        # The next start, on the same folders, clears the work folder.
        s = self.start('driver-2')
        self.assertTrue(s.wait_for(lambda: s.by_name('input', 'Paste a link or type a song name')), page_text(s))
        self.assertEqual(box.work_entries(), [])
        self.assertFalse(os.path.exists(job_folder))


if __name__ == '__main__':
    unittest.main()
