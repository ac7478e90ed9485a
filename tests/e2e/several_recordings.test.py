"""A page that holds several recordings, pasted in the real window: the preview offers its
recordings in the playlist picker instead of taking one of them, and each one picked is saved as
its own MP3 by Debian's yt-dlp and ffmpeg, from a page served on this machine."""
import glob
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import LoopbackServer, QuietHandler, Sandbox, page_text, settle, shoot  # noqa: E402

# Three recordings of different lengths and containers, as a page of an album might embed them.
RECORDINGS = [('one.mp3', 'audio/mpeg', 'libmp3lame', 2), ('two.wav', 'audio/wav', 'pcm_s16le', 3),
              ('three.ogg', 'audio/ogg', 'libvorbis', 4)]


class AlbumPage(QuietHandler):
    """"/album.html": three <video> tags, each naming one of the recordings served beside it."""

    files = {}

    def do_GET(self):
        if self.path == '/album.html':
            videos = ''.join(f'<video src="/{name}" controls></video>\n' for name, *_ in RECORDINGS)
            self.send(200, 'text/html; charset=utf-8',
                      f'<!doctype html><html><head><title>Album</title></head><body>{videos}</body></html>'.encode())
        elif self.path[1:] in self.files:
            kind, body = self.files[self.path[1:]]
            self.send(200, kind, body)
        else:
            self.send(404, 'text/plain', b'not here')


def seconds_of(path):
    out = subprocess.run(['/usr/bin/ffprobe', '-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', path],
                         check=True, capture_output=True, text=True).stdout
    return round(float(out))


class SeveralRecordingsTest(unittest.TestCase):
    """One window for the journey: paste the page, open the picker, queue all, wait for three files."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        cls.box.link_real_tools()
        for i, (name, kind, codec, seconds) in enumerate(RECORDINGS):
            path = os.path.join(cls.box.root, name)
            subprocess.run(['/usr/bin/ffmpeg', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i',
                            f'sine=frequency={440 + 110 * i}:duration={seconds}', '-c:a', codec, path], check=True)
            with open(path, 'rb') as f:
                AlbumPage.files[name] = (kind, f.read())
        cls.server = LoopbackServer(AlbumPage)
        cls.link = f'{cls.server.origin}/album.html'
        cls.s = cls.box.open_window()

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.close()
        cls.box.remove()

    def click(self, ref):
        settle(self.s)
        self.s.click_element(ref)

    def test_1_the_page_is_offered_in_the_picker_not_taken_for_one_recording(self):
        field = self.s.wait_for(lambda: self.s.by_name('input', 'Paste a link or type a song name'))
        self.s.type_into(field, self.link)
        choose = self.s.wait_for(lambda: self.s.by_name('button', 'Choose tracks from playlist'), timeout=30)
        self.assertIsNotNone(choose, page_text(self.s))
        self.assertIn('Playlist link detected', page_text(self.s))
        shoot(self.s, 'several-recordings-found.png')

        self.click(choose)
        add = self.s.wait_for(lambda: self.s.by_name('[role="dialog"] button', 'Add 3 to queue'), timeout=30)
        self.assertIsNotNone(add, page_text(self.s))
        shoot(self.s, 'several-recordings-picker.png')
        self.click(add)

    def test_2_each_recording_is_saved_as_its_own_mp3(self):
        files = self.s.wait_for(lambda: len(found := glob.glob(os.path.join(self.out_dir, '*.mp3'))) == 3 and found,
                                timeout=90)
        self.assertTrue(files, (os.listdir(self.out_dir), page_text(self.s)))
        # Each file is its own recording, told by its length, not three copies of one.
        self.assertEqual(sorted(seconds_of(f) for f in files), [seconds for *_, seconds in RECORDINGS])
        saved = self.s.wait_for(lambda: self.s.execute(
            'return [...document.querySelectorAll(\'section[aria-label="Queue"] li\')]'
            '.filter((li) => /Saved .+\\.mp3/.test(li.innerText)).length') == 3, timeout=30)
        self.assertTrue(saved, page_text(self.s))
        shoot(self.s, 'several-recordings-saved.png')
        self.assertEqual(self.box.work_entries(), [])


if __name__ == '__main__':
    unittest.main()
