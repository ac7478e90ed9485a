"""A new user without yt-dlp installs it from the download page's banner, from a release server on
this machine, downloads a link with it, and finds it installed on the Settings page."""
import glob
import hashlib
import json
import os
import subprocess
import sys
import threading
import unittest
from http.server import ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(__file__))
from support import BINARY, QuietHandler, Sandbox, TONE_TITLE, ToneServer, open_rail, page_text, queue_row, shoot, tags_of, wait_until_saved  # noqa: E402
from webdriver import Session  # noqa: E402

# What the release server hands out as yt-dlp: the program Debian's package installs (a launcher of
# the yt_dlp module beside it), so that what the banner installs really downloads.
with open('/usr/bin/yt-dlp', 'rb') as f:
    PROGRAM = f.read()
VERSION = subprocess.run(['/usr/bin/yt-dlp', '--version'], capture_output=True, text=True, check=True).stdout.strip()
TITLE = TONE_TITLE


class Releases(QuietHandler):
    """The release host and its API: yt-dlp's latest release with its checksum file, and the latest
    version's tag."""

    def do_GET(self):
        if self.path == '/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux':
            self.send(200, 'application/octet-stream', PROGRAM)
        elif self.path == '/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS':
            self.send(200, 'text/plain', f'{hashlib.sha256(PROGRAM).hexdigest()}  yt-dlp_linux\n'.encode())
        elif self.path == '/repos/yt-dlp/yt-dlp/releases/latest':
            self.send(200, 'application/json', json.dumps({'tag_name': VERSION}).encode())
        else:
            self.send(404, 'text/plain', b'not here')


class ToolsTest(unittest.TestCase):
    """One window for the whole journey; the tests run in name order, as a user would go."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.out_dir = os.path.join(cls.box.env['HOME'], 'Downloads')
        os.makedirs(cls.out_dir)
        # Debian's ffmpeg and ffprobe are there, and a fake deno (Debian has none; no download here
        # needs it); yt-dlp is nowhere: the sandbox's PATH holds none either.
        cls.box.link_real_tools(tools=('ffmpeg', 'ffprobe'))
        cls.box.fake_tool('deno', 'echo "deno 2.1.0 (stable, release, x86_64-unknown-linux-gnu)"')
        assert not os.listdir(cls.box.path_bin)
        cls.server = ThreadingHTTPServer(('127.0.0.1', 0), Releases)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.tones = ToneServer(cls.box)
        origin = f'http://127.0.0.1:{cls.server.server_port}'
        env = dict(cls.box.env, TUNELIFT_RELEASES_ORIGIN=origin, TUNELIFT_API_ORIGIN=origin)
        cls.s = Session(BINARY, env=env, log_path=os.path.join(cls.box.root, 'driver.log'))

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.shutdown()
        cls.server.server_close()
        cls.tones.close()
        cls.box.remove()

    def page_text(self):
        return page_text(self.s)

    def queue_row(self):
        return queue_row(self.s)

    def test_1_the_banner_installs_the_missing_ytdlp(self):
        install = self.s.wait_for(lambda: self.s.by_name('button', 'Install automatically'), timeout=20)
        self.assertIsNotNone(install, self.page_text())
        self.assertIn('yt-dlp is missing', self.page_text())
        shoot(self.s, 'tools-banner-missing.png')
        self.s.click_element(install)

        # The banner goes once the tools are checked again after the installation.
        self.assertTrue(self.s.wait_for(lambda: 'yt-dlp is missing' not in self.page_text(), timeout=30),
                        self.page_text())
        self.assertIn('yt-dlp installed', self.page_text())  # the success toast
        installed = os.path.join(self.box.tools, 'yt-dlp')
        with open(installed, 'rb') as f:
            self.assertEqual(f.read(), PROGRAM)
        # What was installed is a working yt-dlp.
        run = subprocess.run([installed, '--version'], env=self.box.env, capture_output=True, text=True, timeout=60)
        self.assertEqual((run.returncode, run.stdout.strip()), (0, VERSION), run.stderr)

    def test_2_the_installed_ytdlp_downloads_a_pasted_link(self):
        field = self.s.wait_for(lambda: self.s.by_name('input', 'Paste a link or type a song name'))
        self.assertIsNotNone(field, self.page_text())
        self.s.type_into(field, self.tones.link())
        download = self.s.wait_for(lambda: self.s.by_name('button', 'Download MP3'), timeout=30)
        self.assertIsNotNone(download, self.page_text())
        self.assertTrue(self.s.wait_for(lambda: TITLE in self.page_text(), timeout=30), self.page_text())
        self.s.click_element(download)

        wait_until_saved(self.s)
        shoot(self.s, 'tools-installed-download-done.png')

        files = glob.glob(os.path.join(self.out_dir, '**', '*.mp3'), recursive=True)
        self.assertEqual(len(files), 1, os.listdir(self.out_dir))
        self.assertIn(f'Saved {os.path.basename(files[0])}', self.queue_row())
        kind, tags = tags_of(files[0])
        self.assertEqual(kind, 'mp3')
        self.assertEqual(tags.get('title'), TITLE)

    def test_3_settings_show_the_installed_version(self):
        open_rail(self.s, 'Settings')
        state = lambda: self.s.execute('const row = document.getElementById("tool-ytdlp");'
                                       'return row ? row.dataset.state : null')
        self.assertTrue(self.s.wait_for(lambda: state() == 'installed'), state())
        self.assertIn(VERSION, self.s.execute('return document.getElementById("tool-ytdlp").innerText'))
        self.s.execute('document.getElementById("tool-ytdlp").scrollIntoView({block: "center"}); return null')
        shoot(self.s, 'tools-settings-installed.png')


if __name__ == '__main__':
    unittest.main()
