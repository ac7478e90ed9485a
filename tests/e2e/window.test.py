"""The real window, driven through WebKitWebDriver as a user meets it."""
import json
import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import ARTIFACTS, BINARY, Sandbox  # noqa: E402
from webdriver import Session  # noqa: E402


class WindowTest(unittest.TestCase):
    """One window for the whole class; the tests run in name order, as a user would go."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.box.fake_tool('yt-dlp', '[ "$1" = --version ] && echo 2099.01.01')
        cls.box.fake_tool('ffmpeg', '[ "$1" = -version ] && echo "ffmpeg version 9.9-fake Copyright"')
        cls.driver_log = os.path.join(cls.box.root, 'driver.log')
        # No release server: an update fails at once (nothing listens on the discard port).
        env = dict(cls.box.env, TUNELIFT_RELEASES_ORIGIN='http://127.0.0.1:9')
        cls.s = Session(BINARY, env=env, log_path=cls.driver_log)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.box.remove()

    def row(self, tool):
        return self.s.text(f'#tool-{tool} .tools-row__line')

    def open_settings(self):
        """Clicks the navigation rail's Settings item, where the tool rows are."""
        item = self.s.wait_for(lambda: self.s.by_name('nav button, nav a', 'Settings'))
        self.assertIsNotNone(item, 'no Settings item in the navigation rail')
        self.s.click_element(item)
        self.assertTrue(self.s.wait_for(lambda: self.s.execute('return document.getElementById("tool-ytdlp") !== null')))

    def test_1_page_shows_the_tool_status_from_check_tools(self):
        self.assertEqual(self.s.url(), 'tunelift://app/index.html')
        self.open_settings()
        self.assertEqual(self.s.wait_for(lambda: 'version' in self.row('ytdlp') and self.row('ytdlp')),
                         'Installed · version 2099.01.01')
        self.assertEqual(self.row('ffmpeg'), 'Installed · version 9.9-fake')
        self.assertEqual(self.row('deno'), 'Not installed · makes YouTube downloads more reliable')
        self.assertEqual(self.s.attribute('#tool-deno', 'data-state'), 'missing')

    def test_2_the_page_itself_shows_the_window_once_painted(self):
        def marks():
            with open(self.driver_log) as f:
                return [line.split()[1] for line in f if line.startswith('T ')]
        # Every show request marks "show"; the 3-second fallback marks "fallback" before its own.
        # One more "show" than "fallback" is the page's own call (whichever came first on a busy machine).
        page_called = lambda: marks().count('show') > marks().count('fallback') and marks()
        self.assertTrue(self.s.wait_for(page_called, timeout=20), marks())
        self.assertIn('shown', marks())
        self.assertEqual(self.s.execute('return document.visibilityState'), 'visible')

    def test_3_a_click_runs_a_command_and_shows_its_new_answer(self):
        self.open_settings()
        self.s.wait_for(lambda: 'version' in self.row('ytdlp'))
        self.box.fake_tool('yt-dlp', '[ "$1" = --version ] && echo 2100.02.02')
        # An update that fails still checks the tools again afterwards, which finds the new version.
        self.s.click_element(self.s.by_name('button', 'Update yt-dlp'))
        self.assertIn('2100.02.02', self.s.wait_for(lambda: '2100' in self.row('ytdlp') and self.row('ytdlp')) or '')

    def test_4_bridge_failures_reach_the_page_as_texts(self):
        cases = [
            ('{"cmd":"nope","args":{}}', 'Command nope not found'),
            ('{"cmd":"check_tools","args":[1]}',
             'invalid args `args` for command `check_tools`: expected an object, found an array'),
            ('{"host":"nope","args":{}}', 'Host operation nope not found'),
            ('not json', 'bad request: expected the JSON text of {cmd, args} or {host, args}'),
        ]
        for message, failure in cases:
            got = self.s.execute_async(
                'const done = arguments[arguments.length - 1];'
                'window.webkit.messageHandlers.tunelift.postMessage(arguments[0])'
                '.then((r) => done("resolved " + r), (e) => done(e.message));', message)
            self.assertEqual(got, failure)

    def test_5_files_arrive_with_their_types_and_every_stylesheet_applies(self):
        got = self.s.execute_async(
            'const done = arguments[0];'
            'fetch("/index.html").then((r) => done([r.status, r.headers.get("content-type"),'
            ' r.headers.get("content-security-policy")]), (e) => done(String(e)));')
        self.assertEqual(got[:2], [200, 'text/html'])
        self.assertIn("script-src 'self'", got[2])
        self.assertTrue(self.s.execute(
            'return document.styleSheets.length > 0 && [...document.styleSheets].every((s) => s.cssRules.length > 0)'))

    def test_6_the_page_cannot_leave_its_origin_or_run_eval(self):
        self.assertTrue(self.s.execute('try { eval("1"); return false; } catch (e) { return true; }'))
        self.s.execute('location.href = "https://example.org/"; return null')
        self.assertEqual(self.s.url(), 'tunelift://app/index.html')

    def post(self, message):
        """Posts a raw bridge message; the JSON text of the answer, or 'refused: ' and the failure."""
        return self.s.execute_async(
            'const done = arguments[arguments.length - 1];'
            'window.webkit.messageHandlers.tunelift.postMessage(JSON.stringify(arguments[0]))'
            '.then((r) => done(r), (e) => done("refused: " + e.message));', message)

    def test_7_host_operations_answer_or_refuse_as_values(self):
        cases = [
            ({'host': 'app_version', 'args': {}}, json.dumps(os.environ['TUNELIFT_VERSION'])),
            ({'host': 'is_maximized', 'args': {}}, 'false'),
            # No notification service on this bus: still a value, never a crash.
            ({'host': 'notify', 'args': {'title': 'Download complete', 'body': 'Band - Song'}}, 'null'),
            ({'host': 'open_url', 'args': {'url': 'javascript:alert(1)'}}, 'refused: only http and https addresses are opened'),
            ({'host': 'start_drag', 'args': {}}, 'refused: no button is held'),
            ({'host': 'resize', 'args': {}}, 'refused: Host operation resize not found'),
            ({'cmd': 'reveal_file', 'args': {'path': '/no/such/file.mp3'}}, 'refused: @file_missing|/no/such/file.mp3'),
            ({'cmd': 'get_window_mode', 'args': {}}, '"remember"'),
            ({'cmd': 'set_window_mode', 'args': {'mode': 'Maximized'}}, 'refused: @bad_mode'),
        ]
        for message, answer in cases:
            self.assertEqual(self.post(message), answer, message)

    def test_8_the_clipboard_is_read_up_to_its_first_nul(self):
        owner = subprocess.Popen(['xclip', '-quiet', '-selection', 'clipboard', '-i'], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            owner.stdin.write(b'copied text \0hidden')
            owner.stdin.close()
            answer = self.s.wait_for(lambda: self.post({'cmd': 'read_clipboard', 'args': {}}) == '"copied text "'
                                     and '"copied text "', timeout=10)
            self.assertEqual(answer, '"copied text "')
        finally:
            owner.terminate()
            owner.wait(10)

    def test_8a_a_huge_clipboard_text_is_offered_by_the_link_at_its_start(self):
        # Another program holds a hundred megabytes, a link first: the offer looks only at the start.
        link = 'https://youtu.be/dQw4w9WgXcQ'
        owner = subprocess.Popen(['xclip', '-quiet', '-selection', 'clipboard', '-i'], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            owner.stdin.write(link.encode() + b'\n' + b'x' * (100 << 20))
            owner.stdin.close()
            # What the offer is given: the link, not the megabytes behind it.
            offered = self.s.wait_for(lambda: self.post({'cmd': 'read_clipboard', 'args': {'max_bytes': 4096}}) == json.dumps(link),
                                      timeout=60)
            self.assertTrue(offered)
            # While the program that holds the clipboard is slow to answer, the window answers the
            # page meanwhile, and the clipboard's answer comes once the holder goes on.
            os.kill(owner.pid, signal.SIGSTOP)
            try:
                self.s.execute('const post = (m) => window.webkit.messageHandlers.tunelift.postMessage(JSON.stringify(m));'
                               'window.__answers = [];'
                               'post({cmd: "read_clipboard", args: {max_bytes: 4096}}).then((r) => window.__answers.push(r));'
                               'post({host: "is_maximized", args: {}}).then((r) => window.__answers.push(r));'
                               'return null')
                self.assertEqual(self.s.wait_for(lambda: self.s.execute('return window.__answers')), ['false'])
            finally:
                os.kill(owner.pid, signal.SIGCONT)
            self.assertEqual(self.s.wait_for(lambda: len(self.s.execute('return window.__answers')) == 2
                                             and self.s.execute('return window.__answers')), ['false', json.dumps(link)])
            # The watch reads the clipboard whenever it starts: turn it off and on again.
            self.open_settings()
            watch = self.s.wait_for(lambda: self.s.by_name('[role="switch"]', 'Suggest links from the clipboard'))
            self.s.click_element(watch)
            self.s.click_element(watch)
            self.s.click_element(self.s.wait_for(lambda: self.s.by_name('nav button, nav a', 'Download')))
            offer = self.s.wait_for(lambda: self.s.execute(
                'const b = document.querySelector("section[aria-labelledby=clip-banner-title]");'
                'return b && [b.querySelector("#clip-banner-title").textContent, b.querySelector(".offer-banner__line").textContent]'),
                timeout=60)
            self.assertEqual(offer, ['Link found in your clipboard', link])
        finally:
            owner.terminate()
            owner.wait(10)

    def test_9_screenshot_of_the_painted_window(self):
        # After two animation frames the page on screen matches its DOM.
        self.s.execute_async('const done = arguments[0];'
                             'requestAnimationFrame(() => requestAnimationFrame(() => done(null)));')
        png = self.s.screenshot(os.path.join(ARTIFACTS, 'window.png'))
        self.assertEqual(png[:4], b'\x89PNG')


if __name__ == '__main__':
    unittest.main()
