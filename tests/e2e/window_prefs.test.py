"""The window opens at the size it was last given."""
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import BINARY, Sandbox, shoot  # noqa: E402
from webdriver import Session  # noqa: E402


# A drawn page shows far more grey levels than this; a window WebKit could not draw shows one.
PAINTED_LEVELS = 40


def screen_grey_levels():
    """How many grey levels the X screen shows now (every fourth pixel of a grey capture)."""
    grey = subprocess.run(['/usr/bin/ffmpeg', '-loglevel', 'error', '-f', 'x11grab', '-i', os.environ['DISPLAY'],
                           '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'gray', '-'],
                          capture_output=True, check=True, timeout=60).stdout
    return len(set(grey[::4]))


class WindowPrefsTest(unittest.TestCase):
    def setUp(self):
        self.box = Sandbox()
        self.prefs = os.path.join(self.box.env['XDG_CONFIG_HOME'], 'org.tunelift.Tunelift', 'window.json')

    def tearDown(self):
        self.box.remove()

    def start(self):
        return Session(BINARY, env=self.box.env)

    def test_a_size_given_before_closing_is_applied_at_the_next_start(self):
        s = self.start()
        try:
            s.wait_for(lambda: s.execute('return document.visibilityState') == 'visible')
            self.assertEqual(s.execute_async(
                'const done = arguments[0]; window.webkit.messageHandlers.tunelift'
                '.postMessage(JSON.stringify({cmd: "get_window_mode", args: {}})).then(done, (e) => done(e.message));'),
                '"remember"')
            s.call('POST', '/window/rect', {'width': 900, 'height': 650})
            s.wait_for(lambda: s.execute('return window.innerWidth') == 900)
        finally:
            s.close()  # closes the window as a user would: the preferences are written
        with open(self.prefs) as f:
            saved = json.load(f)
        self.assertEqual((saved['mode'], saved['width'], saved['height']), ('remember', 900.0, 650.0))

        s = self.start()
        try:
            self.assertEqual(s.wait_for(lambda: s.execute('return [window.innerWidth, window.innerHeight]')), [900, 650])
        finally:
            s.close()


    def test_a_remembered_size_larger_than_the_screen_opens_within_it_and_draws(self):
        os.makedirs(os.path.dirname(self.prefs), exist_ok=True)
        with open(self.prefs, 'w') as f:
            f.write('{"mode": "remember", "width": 100000.0, "height": 100000.0, "maximized": false}')
        screen = [int(n) for n in re.search(r'-geometry (\d+)x(\d+)', subprocess.run(
            ['xwininfo', '-root'], capture_output=True, text=True, timeout=10).stdout).groups()]
        s = self.start()
        try:
            s.wait_for(lambda: s.execute('return document.visibilityState') == 'visible')
            size = s.wait_for(lambda: s.execute('return [window.innerWidth, window.innerHeight]'))
            self.assertTrue(size[0] <= screen[0] and size[1] <= screen[1], f'{size} on a screen of {screen}')
            # The page is drawn, not one colour: the title bar's and the page's texts give many grey levels.
            levels = s.wait_for(lambda: (n := screen_grey_levels()) >= PAINTED_LEVELS and n)
            self.assertTrue(levels, f'the screen shows {screen_grey_levels()} grey levels')
            shoot(s, 'window-from-a-huge-remembered-size.png')
        finally:
            s.close()

    def test_mode_maximized_opens_maximized_and_the_page_hears_of_size_changes(self):
        os.makedirs(os.path.dirname(self.prefs), exist_ok=True)
        with open(self.prefs, 'w') as f:
            f.write('{"mode": "maximized"}')
        # Maximizing is the window manager's job: run one, as every desktop has.
        wm = subprocess.Popen([shutil.which('openbox') or 'openbox'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            s = self.start()
            try:
                def host(name):
                    return s.execute_async(
                        'const done = arguments[arguments.length - 1];'
                        'window.webkit.messageHandlers.tunelift.postMessage(JSON.stringify({host: arguments[0], args: {}}))'
                        '.then(done, (e) => done("refused: " + e.message));', name)
                self.assertEqual(s.wait_for(lambda: host('is_maximized') == 'true' and 'true'), 'true')
                # Size changes reach the page as events once it listens.
                s.execute('window.__seen = []; const emit = window.__tunelift_emit;'
                          'window.__tunelift_emit = (n, p) => { window.__seen.push([n, JSON.parse(p)]); emit && emit(n, p); };'
                          'return null')
                host('ready')
                host('toggle_maximize')
                seen = s.wait_for(lambda: [e for e in s.execute('return window.__seen')
                                           if e[0] == 'window-resized' and not e[1]['maximized']])
                self.assertTrue(seen)
                self.assertEqual(host('is_maximized'), 'false')
            finally:
                s.close()
        finally:
            wm.terminate()
            wm.wait(10)


if __name__ == '__main__':
    unittest.main()
