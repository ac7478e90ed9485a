"""A link pasted into the real window becomes a tagged MP3, with Debian's own yt-dlp and ffmpeg
fetching a tone from a page served on this machine."""
import glob
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import BINARY, TONE_TITLE, Sandbox, ToneServer, shoot, tags_of  # noqa: E402
from webdriver import Session  # noqa: E402

TITLE = TONE_TITLE


class DownloadTest(unittest.TestCase):
    """One window for the whole journey; the tests run in name order, as a user would go."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        # The default save folder is the user's Downloads folder when it exists.
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        cls.box.link_real_tools()
        cls.server = ToneServer(cls.box)
        cls.link = cls.server.link()

        cls.s = Session(BINARY, env=cls.box.env, log_path=os.path.join(cls.box.root, 'driver.log'))

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.close()
        cls.box.remove()

    def page_text(self):
        return self.s.execute('return document.body.innerText')

    def queue_row(self):
        """The text of the queue's first row, as shown."""
        return self.s.execute('const row = document.querySelector(\'section[aria-label="Queue"] li\');'
                              'return row ? row.innerText : ""')

    def shoot(self, name):
        shoot(self.s, name)

    def test_1_a_pasted_link_shows_the_page_title_in_the_preview(self):
        field = self.s.wait_for(lambda: self.s.by_name('input', 'Paste a link or type a song name'))
        self.assertIsNotNone(field, 'no download input')
        self.s.type_into(field, self.link)
        # The lookup runs the real yt-dlp on the page; its answer fills the preview card.
        self.assertTrue(self.s.wait_for(lambda: self.s.by_name('button', 'Edit tags'), timeout=30), self.page_text())
        self.assertIn(TITLE, self.page_text())
        self.shoot('download-preview.png')

    def test_2_download_mp3_saves_a_tagged_file_and_the_title_shows_the_percent(self):
        # Every title the window takes while the job runs, however briefly.
        self.s.execute('window.__titles = [];'
                       'new MutationObserver(() => window.__titles.push(document.title))'
                       '.observe(document.querySelector("title"), {childList: true, characterData: true, subtree: true});'
                       'return null')
        self.s.click_element(self.s.by_name('button', 'Download MP3'))

        shot_running = False
        deadline = time.monotonic() + 90
        while not re.search(r'Saved .+\.mp3', self.queue_row()):
            self.assertLess(time.monotonic(), deadline, self.queue_row())
            self.assertNotIn('Retry', self.s.execute('return [...document.querySelectorAll("li button")]'
                                                     '.map((b) => b.getAttribute("aria-label")).join()'),
                             self.queue_row())
            if not shot_running and re.search(r'\d+%', self.s.execute('return document.title')):
                self.shoot('download-running.png')
                shot_running = True
            time.sleep(0.2)
        self.shoot('download-done.png')

        files = glob.glob(os.path.join(self.out_dir, '**', '*.mp3'), recursive=True)
        self.assertEqual(len(files), 1, os.listdir(self.out_dir))
        name = os.path.basename(files[0])
        self.assertIn(f'Saved {name}', self.queue_row())
        kind, tags = tags_of(files[0])
        self.assertEqual(kind, 'mp3')
        self.assertEqual(tags.get('title'), TITLE)

        titles = self.s.execute('return window.__titles')
        running = [t for t in titles if re.fullmatch(r'\d+% · Tunelift', t)]
        self.assertTrue(running, titles)
        self.assertEqual(titles[-1], 'Tunelift')
        # Nothing is left behind in the work folder.
        self.assertEqual(os.listdir(self.box.work) if os.path.isdir(self.box.work) else [], [])

    def test_3_after_a_restart_the_history_lists_the_download_and_the_settings_are_as_left(self):
        self.open_rail('Settings')
        dark = self.s.wait_for(lambda: self.s.by_name('[role="radio"], button', 'Dark'))
        self.assertIsNotNone(dark, self.page_text())
        self.s.click_element(dark)
        self.assertTrue(self.s.wait_for(lambda: self.scheme() == 'dark'), self.scheme())

        # Closed as a user closes it, and started again on the same folders.
        self.s.close()
        type(self).s = Session(BINARY, env=self.box.env, log_path=os.path.join(self.box.root, 'driver-2.log'))
        self.assertTrue(self.s.wait_for(lambda: self.s.execute('return document.visibilityState') == 'visible'))
        self.assertTrue(self.s.wait_for(lambda: self.scheme() == 'dark', timeout=5),
                        (self.scheme(), self.s.execute('return JSON.stringify(localStorage)')))

        self.open_rail('History')
        self.assertTrue(self.s.wait_for(lambda: TITLE in self.page_text()), self.page_text())
        files = glob.glob(os.path.join(self.out_dir, '**', '*.mp3'), recursive=True)
        self.assertIn(os.path.basename(files[0]).removesuffix('.mp3'), self.page_text())
        self.shoot('history-after-restart.png')

    def open_rail(self, name):
        item = self.s.wait_for(lambda: self.s.by_name('nav button, nav a', name))
        self.assertIsNotNone(item, f'no {name} item in the navigation rail')
        self.s.click_element(item)

    def scheme(self):
        return self.s.execute('return document.documentElement.dataset.scheme')


if __name__ == '__main__':
    unittest.main()
