"""A new user without yt-dlp installs it from the download page's banner, from a release server on
this machine, and finds it installed on the Settings page."""
import hashlib
import json
import os
import sys
import threading
import unittest
from http.server import ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(__file__))
from support import BINARY, QuietHandler, Sandbox, shoot  # noqa: E402
from webdriver import Session  # noqa: E402

# What the release server hands out as yt-dlp: a program that knows its version.
PROGRAM = b'#!/bin/sh\necho 2099.12.31\n'


class Releases(QuietHandler):
    """The release host and its API: yt-dlp's latest release with its checksum file, a slow start
    so that the banner's progress can be seen, and the latest version's tag."""

    def do_GET(self):
        if self.path == '/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux':
            self.send(200, 'application/octet-stream', PROGRAM)
        elif self.path == '/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS':
            self.send(200, 'text/plain', f'{hashlib.sha256(PROGRAM).hexdigest()}  yt-dlp_linux\n'.encode())
        elif self.path == '/repos/yt-dlp/yt-dlp/releases/latest':
            self.send(200, 'application/json', json.dumps({'tag_name': '2099.12.31'}).encode())
        else:
            self.send(404, 'text/plain', b'not here')


class ToolsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        # ffmpeg and deno are there; yt-dlp is not.
        os.makedirs(cls.box.tools)
        for tool in ('ffmpeg', 'ffprobe'):
            os.symlink(f'/usr/bin/{tool}', os.path.join(cls.box.tools, tool))
        cls.box.fake_tool('deno', 'echo "deno 2.1.0 (stable, release, x86_64-unknown-linux-gnu)"')
        cls.server = ThreadingHTTPServer(('127.0.0.1', 0), Releases)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        origin = f'http://127.0.0.1:{cls.server.server_port}'
        env = dict(cls.box.env, TUNELIFT_RELEASES_ORIGIN=origin, TUNELIFT_API_ORIGIN=origin)
        cls.s = Session(BINARY, env=env, log_path=os.path.join(cls.box.root, 'driver.log'))

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.server.shutdown()
        cls.server.server_close()
        cls.box.remove()

    def page_text(self):
        return self.s.execute('return document.body.innerText')

    def shoot(self, name):
        shoot(self.s, name)

    def test_the_banner_installs_the_missing_ytdlp(self):
        install = self.s.wait_for(lambda: self.s.by_name('button', 'Install automatically'), timeout=20)
        self.assertIsNotNone(install, self.page_text())
        self.assertIn('yt-dlp is missing', self.page_text())
        self.shoot('tools-banner-missing.png')
        self.s.click_element(install)

        # The banner goes once the tools are checked again after the installation.
        self.assertTrue(self.s.wait_for(lambda: 'yt-dlp is missing' not in self.page_text(), timeout=30),
                        self.page_text())
        self.assertIn('yt-dlp installed', self.page_text())  # the success toast
        with open(os.path.join(self.box.tools, 'yt-dlp'), 'rb') as f:
            self.assertEqual(f.read(), PROGRAM)

        self.s.click_element(self.s.wait_for(lambda: self.s.by_name('nav button, nav a', 'Settings')))
        state = lambda: self.s.execute('const row = document.getElementById("tool-ytdlp");'
                                       'return row ? row.dataset.state : null')
        self.assertTrue(self.s.wait_for(lambda: state() == 'installed'), state())
        self.assertIn('2099.12.31', self.s.execute('return document.getElementById("tool-ytdlp").innerText'))
        self.s.execute('document.getElementById("tool-ytdlp").scrollIntoView({block: "center"}); return null')
        self.shoot('tools-settings-installed.png')


if __name__ == '__main__':
    unittest.main()
