"""A Spotify album link in the real window, as a new user takes it: the album's embed page is
served on this machine, the picker lists its four tracks, three are picked, and each is found on
YouTube by a fake yt-dlp (fake_youtube.py: YouTube cannot be reached from a test) and tagged by
Debian's ffmpeg as the album's track n of 4. Then the same in Vietnamese, for the pictures."""
import glob
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import LoopbackServer, QuietHandler, Sandbox, choose, ffmpeg, open_rail, page_text, settle, shoot, tags_of  # noqa: E402

FAKES = os.path.join(os.path.dirname(__file__), '../../backend/tests/fakes')
ALBUM_ID = '4aawyAB9vmqN3uQ7FjRGTy'
CANCEL_VI = 'Huỷ'
ALBUM = {'name': 'Harbour Lights', 'artist': 'Lena Marsh', 'date': '2021-05-07T00:00:00Z'}
# Title, Spotify track id, YouTube video id of the track's Topic upload; each 5 s long.
TRACKS = [('Paper Boats', '2takcwOaAZWiXQijPHIx7B', 'topicUpld01'),
          ('Tidewater', '3bldxAbaBZWiXQijPHIx7C', 'topicUpld02'),
          ('Lantern Row', '4cmeyBcbCZWiXQijPHIx7D', 'topicUpld03'),
          ('Salt and Glass', '5dnfzCdcDZWiXQijPHIx7E', 'topicUpld04')]


def case_of(title, video):
    """What YouTube answers for one track: its Topic upload in both searches."""
    entry = {'id': video, 'title': title, 'duration': 5, 'channel': 'Lena Marsh - Topic'}
    return {'name': title, 'track': {'title': title, 'artist': ALBUM['artist'], 'duration': 5},
            'music': [{'id': video, 'title': title}], 'search': [entry],
            'videos': {video: {**entry, 'artist': ALBUM['artist'], 'track': title}}, 'right': [video]}


class SpotifySite(QuietHandler):
    """The album's embed page, as the site serves it to a browser, and its cover."""
    cover = b''

    def do_GET(self):
        origin = f'http://127.0.0.1:{self.server.server_port}'
        if self.path == f'/embed/album/{ALBUM_ID}':
            entity = {'type': 'album', 'name': ALBUM['name'], 'subtitle': ALBUM['artist'], 'id': ALBUM_ID,
                      'uri': f'spotify:album:{ALBUM_ID}', 'releaseDate': {'isoString': ALBUM['date']},
                      'coverArt': {'sources': [{'url': f'{origin}/cover-{w}.jpg', 'width': w, 'height': w}
                                               for w in (64, 300, 640)]},
                      'trackList': [{'uri': f'spotify:track:{track}', 'title': title, 'subtitle': ALBUM['artist'],
                                     'duration': 5000, 'isExplicit': False, 'isPlayable': True}
                                    for title, track, _ in TRACKS]}
            data = json.dumps({'props': {'pageProps': {'state': {'data': {'entity': entity}}}}})
            body = ('<!doctype html><html><head><meta charset="utf-8"></head><body>'
                    f'<script id="__NEXT_DATA__" type="application/json">{data}</script></body></html>')
            self.send(200, 'text/html; charset=utf-8', body.encode())
        elif self.path.startswith('/cover-'):
            self.send(200, 'image/jpeg', self.cover)
        else:
            self.send(404, 'text/plain', b'not here')


class SpotifyAlbumTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        cls.box.link_real_tools(('ffmpeg', 'ffprobe'))
        cls.box.fake_tool('yt-dlp', f'exec /usr/bin/python3 {FAKES}/fake_youtube.py "$@"')
        mp3, cover = (os.path.join(cls.box.root, n) for n in ('video.mp3', 'cover.jpg'))
        ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=440:duration=5', '-metadata', 'comment=from YouTube', mp3)
        ffmpeg('-f', 'lavfi', '-i', 'testsrc=size=640x640:duration=1', '-frames:v', '1', cover)
        with open(cover, 'rb') as f:
            SpotifySite.cover = f.read()
        cls.cases = os.path.join(cls.box.root, 'cases.json')
        with open(cls.cases, 'w') as f:
            json.dump([case_of(title, video) for title, _, video in TRACKS], f)
        cls.server = LoopbackServer(SpotifySite)
        cls.box.env.update(TUNELIFT_SPOTIFY_ORIGIN=cls.server.origin, FAKE_YOUTUBE_CASE=cls.cases, FAKE_YOUTUBE_MP3=mp3)
        cls.link = f'https://open.spotify.com/intl-de/album/{ALBUM_ID}?si=share'
        cls.s = cls.box.open_window()

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.close()
        cls.box.remove()

    def click(self, ref):
        settle(self.s)
        self.s.click_element(ref)

    def open_picker(self, choose_label, add_label):
        field = self.s.wait_for(lambda: self.s.element('return document.querySelector("main input")'))
        self.s.clear_by_keys(field)
        self.s.type_into(field, self.link)
        button = self.s.wait_for(lambda: self.s.by_name('button', choose_label), timeout=30)
        self.assertIsNotNone(button, page_text(self.s))
        self.click(button)
        add = self.s.wait_for(lambda: self.s.by_name('[role="dialog"] button', add_label), timeout=30)
        self.assertIsNotNone(add, page_text(self.s))
        return add

    def test_1_three_tracks_picked_from_the_album_are_saved_as_its_tracks(self):
        add = self.open_picker('Choose tracks from album', 'Add 4 to queue')
        text = page_text(self.s)
        for shown in ['Harbour Lights', 'Lena Marsh', '2021', 'Paper Boats', 'Salt and Glass']:
            self.assertIn(shown, text)
        # The second track unticked: three go to the queue.
        tidewater = self.s.element('return [...document.querySelectorAll(\'[role="dialog"] label\')]'
                                   '.find((row) => row.innerText.includes("Tidewater"))')
        self.assertIsNotNone(tidewater, text)
        self.click(tidewater)
        add = self.s.wait_for(lambda: self.s.by_name('[role="dialog"] button', 'Add 3 to queue'))
        self.assertIsNotNone(add, page_text(self.s))
        shoot(self.s, 'spotify-album-picker.png')
        self.click(add)

        files = self.s.wait_for(lambda: len(found := glob.glob(os.path.join(self.out_dir, '*.mp3'))) == 3 and found,
                                timeout=120)
        self.assertTrue(files, (os.listdir(self.out_dir), page_text(self.s)))
        saved = self.s.wait_for(lambda: self.s.execute(
            'return [...document.querySelectorAll(\'section[aria-label="Queue"] li\')]'
            '.filter((li) => /Saved .+\\.mp3/.test(li.innerText) && li.innerText.includes("Harbour Lights")).length') == 3,
            timeout=30)
        self.assertTrue(saved, page_text(self.s))
        shoot(self.s, 'spotify-album-saved.png')

        # No page of a track was read: the album's list named them all. Each search found its upload.
        with open(self.cases + '.downloaded') as f:
            self.assertEqual(sorted(f.read().split()), ['topicUpld01', 'topicUpld03', 'topicUpld04'])
        numbers = {}
        for path in files:
            kind, tags = tags_of(path)
            self.assertEqual(kind, 'mp3')
            self.assertEqual((tags.get('album'), tags.get('album_artist'), tags.get('date')),
                             ('Harbour Lights', 'Lena Marsh', '2021'), tags)
            numbers[tags.get('title')] = tags.get('track')
            # The comment is the track's own link, nothing of the video's.
            track = next(track for title, track, _ in TRACKS if title == tags.get('title'))
            self.assertEqual(tags.get('comment'), f'https://open.spotify.com/track/{track}')
        self.assertEqual(numbers, {'Paper Boats': '1/4', 'Lantern Row': '3/4', 'Salt and Glass': '4/4'})
        self.assertEqual(self.box.work_entries(), [])

    def test_2_the_picker_and_the_queue_in_vietnamese(self):
        # The finished downloads' toasts stand over the lower right of the window until they go.
        self.assertTrue(self.s.wait_for(lambda: self.s.execute('return document.querySelectorAll(".toast").length') == 0,
                                        timeout=20), page_text(self.s))
        open_rail(self.s, 'Settings')
        choose(self.s, 'Language', 'Tiếng Việt')
        open_rail(self.s, 'Tải xuống')
        self.open_picker('Chọn bài trong album', 'Thêm 4 bài vào hàng đợi')
        shoot(self.s, 'spotify-album-picker-vi.png')
        self.click(self.s.by_name('[role="dialog"] button', CANCEL_VI))
        self.assertTrue(self.s.wait_for(lambda: self.s.by_name('[role="dialog"] button', 'Thêm 4 bài vào hàng đợi') is None))
        shoot(self.s, 'spotify-album-queue-vi.png')


if __name__ == '__main__':
    unittest.main()
