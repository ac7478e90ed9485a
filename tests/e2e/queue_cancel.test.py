"""A queue of three links downloading one at a time: the user cancels the one that is running from its
row, the next one starts and is saved, the cancelled one says so, and nothing of it is left behind, no
tool still running and no scratch folder. Debian's own yt-dlp and ffmpeg fetch tones from pages served
on this machine."""
import glob
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import Sandbox, ToneServer, open_rail, page_text, shoot, tags_of  # noqa: E402

TITLES = ('Aurora', 'Breeze', 'Cascade')

# The queue's rows: each row's stage and its text (a short form of the link, until the track's title
# is known). The
# list shows running rows first, then waiting, then finished ones; `rows()` puts them in the order
# the links were queued, by the title each row's text holds.
_ROWS = """
return [...document.querySelectorAll('section[aria-label="Queue"] li.queue-row')].map((li) => ({
  stage: li.dataset.stage, text: li.innerText}));
"""

# The Cancel button of the queue row whose text shows the given words (its title, or its short link).
_CANCEL_OF = """
const [words] = arguments;
const row = [...document.querySelectorAll('section[aria-label="Queue"] li.queue-row')]
  .find((li) => li.innerText.includes(words));
return row ? row.querySelector('button[aria-label="Cancel"]') : null;
"""


class QueueCancelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        cls.box.link_real_tools()
        # Ten seconds of tone: about six seconds of download each, time enough to act while one runs.
        cls.server = ToneServer(cls.box, seconds=10)
        cls.links = [cls.server.link(title) for title in TITLES]
        cls.s = cls.box.open_window()

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.close()
        cls.box.remove()

    def rows(self):
        """The rows in the order their links were queued (a row naming none of the titles goes last)."""
        def queued_as(row):
            return next((i for i, title in enumerate(TITLES) if title in row['text']), len(TITLES))
        return sorted(self.s.execute(_ROWS) or [], key=queued_as)

    def wait_rows(self, predicate, what, timeout=90):
        deadline = time.monotonic() + timeout
        while True:
            rows = self.rows()
            if len(rows) == 3 and predicate(rows):
                return rows
            self.assertTrue(all(r['stage'] != 'error' for r in rows), rows)
            self.assertLess(time.monotonic(), deadline, f'{what}: {rows}')
            time.sleep(0.1)

    def test_cancelling_the_running_download_starts_the_next_and_leaves_nothing_behind(self):
        s, box = self.s, self.box
        # One download at a time, chosen on the Settings page.
        open_rail(s, 'Settings')
        parallel = s.wait_for(lambda: s.by_name('[role="combobox"]', 'Parallel downloads'))
        self.assertIsNotNone(parallel, page_text(s))
        s.click_element(parallel)
        one = s.wait_for(lambda: s.by_name('[role="listbox"] [role="option"]', '1'))
        self.assertIsNotNone(one, page_text(s))
        s.click_element(one)
        shown = 'return document.querySelector(\'[role="combobox"][aria-label="Parallel downloads"]\').textContent'
        self.assertTrue(s.wait_for(lambda: s.execute(shown).strip() == '1'), s.execute(shown))

        # The three links typed into the input together (an input holds one line: spaces part
        # them), and queued with one click as they are.
        open_rail(s, 'Download')
        field = s.wait_for(lambda: s.by_name('input', 'Paste a link or type a song name'))
        self.assertIsNotNone(field, page_text(s))
        s.type_into(field, ' '.join(self.links))
        button = s.by_name('button', 'Download MP3')
        self.assertTrue(s.wait_for(lambda: s.call('GET', f'/element/{button}/enabled')), page_text(s))
        s.click_element(button)

        # The first is saved, the second runs (its yt-dlp is seen, with a percent in its row) and the
        # third waits.
        first, second, third = self.links
        job_folder = None
        seen = {}  # pid -> command line of the second's processes, as long as it ran
        deadline = time.monotonic() + 90
        while True:
            rows = self.rows()
            self.assertTrue(all(r['stage'] != 'error' for r in rows), rows)
            self.assertLess(time.monotonic(), deadline, rows)
            for pid, cmd in box.processes(exclude={s.driver.pid}).items():
                if second in cmd or (job_folder and job_folder in cmd):
                    seen[pid] = cmd
                found = re.search(re.escape(box.work) + r'/job-[^/ ]+', cmd) if second in cmd else None
                if found and 'yt-dlp' in cmd:
                    job_folder = found.group(0)
            if (len(rows) == 3 and rows[0]['stage'] == 'done' and rows[1]['stage'] == 'downloading'
                    and re.search(r'\d+%', rows[1]['text']) and job_folder):
                break
            time.sleep(0.1)
        self.assertEqual(rows[2]['stage'], 'queued', rows)
        # A row that has no title yet shows its site and a short form of its link.
        self.assertIn('127.0.0.1 · tone/Breeze.html', rows[1]['text'])
        self.assertTrue(os.path.isdir(job_folder), box.work_entries())
        self.assertTrue(any('yt-dlp' in cmd for cmd in seen.values()), seen)

        cancel = s.element(_CANCEL_OF, TITLES[1])
        self.assertIsNotNone(cancel, rows)
        # The row lies under the finish notice at the window's foot: scrolled to the middle first, as
        # a user scrolls to reach it.
        s.execute('arguments[0].scrollIntoView({block: "center"})', s.execute(_CANCEL_OF, TITLES[1]))
        s.click_element(cancel)

        rows = self.wait_rows(lambda r: r[1]['stage'] == 'cancelled', 'the second is not cancelled')
        self.assertIn('Cancelled', rows[1]['text'])
        self.assertNotEqual(rows[2]['stage'], 'queued', rows)  # the third starts at once
        # Neither its tools nor its scratch folder outlive the cancel.
        left = {}
        for _ in range(50):
            live = box.processes(exclude={s.driver.pid})
            left = {pid: cmd for pid, cmd in live.items()
                    if pid in seen or second in cmd or job_folder in cmd}
            if not left and not os.path.exists(job_folder):
                break
            time.sleep(0.1)
        self.assertEqual(left, {})
        self.assertFalse(os.path.exists(job_folder), box.work_entries())
        shoot(s, 'queue-cancelled.png')

        rows = self.wait_rows(lambda r: r[2]['stage'] == 'done', 'the third is not saved')
        self.assertEqual([r['stage'] for r in rows], ['done', 'cancelled', 'done'])
        self.assertIn('Cancelled', rows[1]['text'])

        files = sorted(glob.glob(os.path.join(self.out_dir, '**', '*.mp3'), recursive=True))
        self.assertEqual(len(files), 2, files)
        saved = {}
        for path in files:
            kind, tags = tags_of(path)
            self.assertEqual(kind, 'mp3', path)
            # Named "artist - title" (the page's site stands in for the artist).
            self.assertTrue(os.path.basename(path).endswith(f" - {tags.get('title')}.mp3"), (path, tags))
            self.assertEqual(tags.get('artist'), self.server.origin.removeprefix('http://'), tags)
            saved[tags.get('title')] = os.path.basename(path)
        self.assertEqual(sorted(saved), [TITLES[0], TITLES[2]])
        for row, title in ((rows[0], TITLES[0]), (rows[2], TITLES[2])):
            self.assertIn(f'Saved {saved[title]}', row['text'])
        self.assertEqual(box.work_entries(), [])


if __name__ == '__main__':
    unittest.main()
