"""A Spotify track link in the real window: the track's page is served on this machine, a fake
yt-dlp answers the searches as YouTube would (fake_youtube.py: YouTube cannot be reached from a
test), and Debian's ffmpeg tags the file. The row shows the recording the job chose, and the file
carries the track's own tags and nothing of the video's."""
import glob
import json
import os
import sys
import threading
import unittest
from http.server import ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(__file__))
from support import QuietHandler, Sandbox, ffmpeg, page_text, queue_row, settle, shoot, tags_of, wait_until_saved  # noqa: E402

FAKES = os.path.join(os.path.dirname(__file__), '../../backend/tests/fakes')
TRACK_ID = '2takcwOaAZWiXQijPHIx7B'
# The song's own upload is listed second in both searches, after a live take.
CASE = {
    'name': 'window', 'track': {'title': 'Paper Boats', 'artist': 'Lena Marsh', 'duration': 5},
    'music': [{'id': 'liveTake001', 'title': 'Paper Boats (Live at the Roundhouse)'},
              {'id': 'topicUpld01', 'title': 'Paper Boats'}],
    'search': [{'id': 'liveTake001', 'title': 'Lena Marsh - Paper Boats (Live at the Roundhouse)', 'duration': 6,
                'channel': 'Lena Marsh', 'channel_is_verified': True},
               {'id': 'topicUpld01', 'title': 'Paper Boats', 'duration': 5, 'channel': 'Lena Marsh - Topic'}],
    'videos': {'liveTake001': {'title': 'Lena Marsh - Paper Boats (Live at the Roundhouse)', 'duration': 6,
                               'channel': 'Lena Marsh', 'channel_is_verified': True,
                               'description': 'Live!', 'comment': 'from YouTube'},
               'topicUpld01': {'title': 'Paper Boats', 'duration': 5, 'channel': 'Lena Marsh - Topic',
                               'artist': 'Lena Marsh', 'track': 'Paper Boats', 'description': 'Provided to YouTube'}},
    'right': ['topicUpld01'],
}


class SpotifyPage(QuietHandler):
    """The track's page, as the site's link-preview crawler is given it, and its cover."""
    cover = b''

    def do_GET(self):
        origin = f'http://127.0.0.1:{self.server.server_port}'
        if self.path == f'/track/{TRACK_ID}':
            body = ('<!doctype html><html><head><meta charset="utf-8">'
                    '<meta property="og:title" content="Paper Boats">'
                    '<meta property="og:description" content="Listen to Paper Boats on Spotify. Lena Marsh · Harbour Lights · Song · 2021">'
                    f'<meta property="og:image" content="{origin}/cover.jpg">'
                    '<meta name="music:duration" content="5"></head></html>').encode()
            self.send(200, 'text/html; charset=utf-8', body)
        elif self.path == '/cover.jpg':
            self.send(200, 'image/jpeg', self.cover)
        else:
            self.send(404, 'text/plain', b'not here')


class SpotifyTrackTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        cls.box.link_real_tools(('ffmpeg', 'ffprobe'))
        cls.box.fake_tool('yt-dlp', f'exec /usr/bin/python3 {FAKES}/fake_youtube.py "$@"')
        # What the fake "downloads": an MP3 converted from an m4a, carrying the tags a video gives.
        m4a, mp3, cover = (os.path.join(cls.box.root, n) for n in ('video.m4a', 'video.mp3', 'cover.jpg'))
        ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=440:duration=5', '-c:a', 'aac', m4a)
        ffmpeg('-i', m4a, '-metadata', 'comment=from YouTube', '-metadata', 'purl=https://www.youtube.com/watch?v=topicUpld01', mp3)
        ffmpeg('-f', 'lavfi', '-i', 'testsrc=size=300x300:duration=1', '-frames:v', '1', cover)
        with open(cover, 'rb') as f:
            SpotifyPage.cover = f.read()
        with open(os.path.join(cls.box.root, 'case.json'), 'w') as f:
            json.dump(CASE, f)
        cls.server = ThreadingHTTPServer(('127.0.0.1', 0), SpotifyPage)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.box.env.update(TUNELIFT_SPOTIFY_ORIGIN=f'http://127.0.0.1:{cls.server.server_port}',
                           FAKE_YOUTUBE_CASE=os.path.join(cls.box.root, 'case.json'), FAKE_YOUTUBE_MP3=mp3)
        cls.s = cls.box.open_window()

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.shutdown()
        cls.box.remove()

    def test_1_the_row_names_the_recording_taken_and_the_file_has_the_tracks_own_tags(self):
        field = self.s.wait_for(lambda: self.s.by_name('input', 'Paste a link or type a song name'))
        self.s.type_into(field, f'https://open.spotify.com/track/{TRACK_ID}')
        # The track's page read, its preview is shown; then the download can start.
        self.assertTrue(self.s.wait_for(lambda: self.s.by_name('button', 'Edit tags'), timeout=30), page_text(self.s))
        self.assertIn('Paper Boats', page_text(self.s))
        shoot(self.s, 'spotify-preview.png')
        settle(self.s)
        self.s.click_element(self.s.by_name('button', 'Download MP3'))
        row = wait_until_saved(self.s)
        self.assertIn('from: Paper Boats · Lena Marsh - Topic', row)
        shoot(self.s, 'spotify-chosen-recording.png')
        with open(os.path.join(self.box.root, 'case.json.downloaded')) as f:
            self.assertEqual(f.read().split(), ['topicUpld01'])

        files = glob.glob(os.path.join(self.out_dir, '**', '*.mp3'), recursive=True)
        self.assertEqual([os.path.basename(f) for f in files], ['Lena Marsh - Paper Boats.mp3'])
        kind, tags = tags_of(files[0])
        self.assertEqual(kind, 'mp3')
        # The loudness the MP3 check measured, then the track's own tags; the comment is the
        # track's own link, not the video's.
        self.assertRegex(tags.pop('replaygain_track_gain', ''), r'^-?\d+\.\d\d dB$')
        self.assertRegex(tags.pop('replaygain_track_peak', ''), r'^\d\.\d{6}$')
        self.assertEqual(tags, {'title': 'Paper Boats', 'artist': 'Lena Marsh', 'album': 'Harbour Lights', 'date': '2021',
                                'comment': f'https://open.spotify.com/track/{TRACK_ID}'})

    def test_2_the_recording_link_is_offered_on_the_row(self):
        links = self.s.execute('const row = document.querySelector(\'section[aria-label="Queue"] li\');'
                               'return row ? [...row.querySelectorAll("button, a")].map((b) => b.getAttribute("aria-label") || b.textContent) : []')
        self.assertTrue(any('YouTube' in (name or '') for name in links), links)


if __name__ == '__main__':
    unittest.main()
