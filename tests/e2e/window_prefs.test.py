"""The window opens at the size it was last given."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import BINARY, Sandbox  # noqa: E402
from webdriver import Session  # noqa: E402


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


if __name__ == '__main__':
    unittest.main()
