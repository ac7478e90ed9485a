"""A new user's first download in the real window: a link pasted, its title edited, the MP3 saved
and tagged with Debian's own yt-dlp and ffmpeg fetching a tone from a page served on this machine;
then a few settings changed, the app closed and opened again."""
import glob
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import (TONE_TITLE, Sandbox, ToneServer, checked, choose, open_rail, page_text,  # noqa: E402
                     queue_row, settle, shoot, tags_of, wait_until_saved)

# Letters outside ASCII, typed key by key, must reach the tags and the file name as they are.
EDITED_TITLE = 'Bài hát thử — Edited'


class FirstDownloadTest(unittest.TestCase):
    """One window (two, across the restart) for the whole journey; the tests run in name order, as
    a user would go: paste a link, edit its title, download, change settings, close and reopen."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        # The default save folder is the user's Downloads folder when it exists.
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        cls.box.link_real_tools()
        cls.server = ToneServer(cls.box)
        cls.link = cls.server.link()
        cls.artist = None  # as the preview gives it, read from the tag editor
        cls.s = cls.start('driver.log')

    @classmethod
    def start(cls, log_name):
        return cls.box.open_window(log_name)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.close()
        cls.box.remove()

    def page_text(self):
        return page_text(self.s)

    def queue_row(self):
        return queue_row(self.s)

    def saved_files(self):
        return glob.glob(os.path.join(self.out_dir, '**', '*.mp3'), recursive=True)

    def click(self, ref):
        """Clicks once the page holds still (see `settle`)."""
        settle(self.s)
        self.s.click_element(ref)

    def field(self, name):
        ref = self.s.wait_for(lambda: self.s.by_name('input', name))
        self.assertIsNotNone(ref, f'no field named {name}: {self.page_text()}')
        return ref

    def test_1_a_pasted_link_shows_the_page_title_in_the_preview(self):
        self.s.type_into(self.field('Paste a link or type a song name'), self.link)
        # The lookup runs the real yt-dlp on the page; its answer fills the preview card.
        self.assertTrue(self.s.wait_for(lambda: self.s.by_name('button', 'Edit tags'), timeout=30), self.page_text())
        self.assertIn(TONE_TITLE, self.page_text())
        shoot(self.s, 'download-preview.png')

    def test_2_the_title_is_edited_in_the_tag_editor(self):
        self.click(self.s.by_name('button', 'Edit tags'))
        title = self.field('Title')
        self.assertEqual(self.s.property_of(title, 'value'), TONE_TITLE)
        type(self).artist = self.s.property_of(self.field('Artist'), 'value')
        self.s.clear_by_keys(title)
        self.assertEqual(self.s.property_of(title, 'value'), '')
        self.s.type_into(title, EDITED_TITLE)
        self.assertEqual(self.s.property_of(title, 'value'), EDITED_TITLE)
        # The card's heading follows the field as it is typed.
        heading = lambda: self.s.execute('return document.querySelector("article.preview h3").textContent')
        self.assertEqual(self.s.wait_for(lambda: heading() == EDITED_TITLE and heading()), EDITED_TITLE)
        shoot(self.s, 'download-tags-edited.png')

    def test_3_download_mp3_saves_a_file_tagged_and_named_with_the_edited_title(self):
        # Every title the window takes while the job runs, however briefly.
        self.s.execute('window.__titles = [];'
                       'new MutationObserver(() => window.__titles.push(document.title))'
                       '.observe(document.querySelector("title"), {childList: true, characterData: true, subtree: true});'
                       'return null')
        self.click(self.s.by_name('button', 'Download MP3'))

        shot_running = []

        def picture_while_running():
            if not shot_running and re.search(r'\d+%', self.s.execute('return document.title')):
                shoot(self.s, 'download-running.png')
                shot_running.append(True)
        wait_until_saved(self.s, each_poll=picture_while_running)
        shoot(self.s, 'download-done.png')

        files = self.saved_files()
        self.assertEqual(len(files), 1, os.listdir(self.out_dir))
        name = os.path.basename(files[0])
        # The default naming template: "Artist - Title", a colon (not allowed on every disk) as a space.
        self.assertTrue(self.artist, 'the preview gave no artist')
        self.assertEqual(name, f'{self.artist.replace(":", " ")} - {EDITED_TITLE}.mp3')
        row = self.queue_row()
        self.assertIn(EDITED_TITLE, row)
        self.assertIn(f'Saved {name}', row)
        kind, tags = tags_of(files[0])
        self.assertEqual(kind, 'mp3')
        self.assertEqual(tags.get('title'), EDITED_TITLE)

        titles = self.s.execute('return window.__titles')
        self.assertTrue([t for t in titles if re.fullmatch(r'\d+% · Tunelift', t)], titles)
        self.assertEqual(titles[-1], 'Tunelift')
        # Nothing is left behind in the work folder.
        self.assertEqual(self.box.work_entries(), [])

        open_rail(self.s, 'History')
        self.assertTrue(self.s.wait_for(lambda: self.history_titles() == [EDITED_TITLE]), self.page_text())
        self.assertRegex(self.page_text(), r'(?m)^1 song$')

    def test_4_settings_changed_and_the_history_are_as_left_after_a_restart(self):
        open_rail(self.s, 'Settings')
        choose(self.s, 'Theme mode', 'Dark')
        self.assertTrue(self.s.wait_for(lambda: self.scheme() == 'dark'), self.scheme())
        choose(self.s, 'Default quality', '320 kbps')
        # A list field: opened, then one of its options clicked.
        self.click(self.combobox('Parallel downloads'))
        option = self.s.wait_for(lambda: self.s.by_name('[role="listbox"][aria-label="Parallel downloads"] [role="option"]', '3'))
        self.assertIsNotNone(option, self.page_text())
        self.click(option)
        self.assertEqual(self.s.wait_for(lambda: self.combobox_value('Parallel downloads') == '3' and '3'), '3')

        # Closed as a user closes it, and started again on the same folders.
        self.s.close()
        type(self).s = self.start('driver-2.log')
        self.assertTrue(self.s.wait_for(lambda: self.s.execute('return document.visibilityState') == 'visible'))
        self.assertTrue(self.s.wait_for(lambda: self.scheme() == 'dark', timeout=5), self.scheme())
        # The Download page picks the default quality.
        self.assertTrue(self.s.wait_for(lambda: checked(self.s, 'MP3 quality') == '320 kbps'), checked(self.s, 'MP3 quality'))

        open_rail(self.s, 'History')
        self.assertTrue(self.s.wait_for(lambda: self.history_titles() == [EDITED_TITLE]), self.page_text())
        # Shown to the eye once the row has risen into place: the title, and the file's name below it.
        name = os.path.basename(self.saved_files()[0])
        self.assertTrue(self.s.wait_for(lambda: name in self.page_text() and EDITED_TITLE in self.page_text()),
                        self.page_text())
        shoot(self.s, 'history-after-restart.png')

        open_rail(self.s, 'Settings')
        self.assertTrue(self.s.wait_for(lambda: checked(self.s, 'Theme mode')), self.page_text())
        self.assertEqual((checked(self.s, 'Theme mode'), checked(self.s, 'Default quality'), self.combobox_value('Parallel downloads')),
                         ('Dark', '320 kbps', '3'))

    # --- what a user sees and clicks on the Settings page --------------------------------------
    def combobox(self, name):
        ref = self.s.wait_for(lambda: self.s.by_name('[role="combobox"]', name))
        self.assertIsNotNone(ref, f'no {name} field: {self.page_text()}')
        return ref

    def combobox_value(self, name):
        """What the shown list field named `name` shows as chosen, or None."""
        return self.s.execute('const f = [...document.querySelectorAll(`[role="combobox"][aria-label="${arguments[0]}"]`)]'
                              '.find((el) => el.getClientRects().length > 0);'
                              'return f ? f.textContent.trim() : null', name)

    def history_titles(self):
        return self.s.execute('return [...document.querySelectorAll(".history-row__title")].map((p) => p.textContent)')

    def scheme(self):
        return self.s.execute('return document.documentElement.dataset.scheme')


if __name__ == '__main__':
    unittest.main()
