"""A user switches the real window to Vietnamese and to the dark scheme on the Settings page: the
texts and the colours change at once, without a reload, and stay so when the app is opened again,
the About dialog included."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import Sandbox, checked, choose, open_rail, page_text, shoot  # noqa: E402

# What the navigation rail shows, in order, in each language.
RAIL = {'en': ['Download', 'History', 'Settings', 'About'],
        'vi': ['Tải xuống', 'Lịch sử', 'Cài đặt', 'Giới thiệu']}


class LanguageAndThemeTest(unittest.TestCase):
    """One window (two, across the restart); the tests run in name order, as a user would go."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()
        cls.box.link_real_tools()
        cls.s = cls.start('driver.log')

    @classmethod
    def start(cls, log_name):
        return cls.box.open_window(log_name)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()
        cls.box.remove()

    # --- what the window shows ------------------------------------------------------------------
    def rail(self):
        return self.s.execute('return [...document.querySelectorAll("nav.nav-rail button, nav.nav-rail a")]'
                              '.filter((el) => el.getClientRects().length > 0).map((el) => el.innerText.trim())')

    def heading(self):
        """The shown page's title."""
        return self.s.execute('const h = [...document.querySelectorAll("h1")].find((el) => el.getClientRects().length > 0);'
                              'return h ? h.innerText.trim() : null')

    def scheme(self):
        return self.s.execute('return document.documentElement.dataset.scheme')

    def background_lightness(self):
        """The relative luminance (0 black … 1 white) of the page's background colour, as computed now."""
        colour = self.s.execute('return getComputedStyle(document.body).backgroundColor')
        r, g, b = (int(v) / 255 for v in re.findall(r'\d+(?:\.\d+)?', colour)[:3])
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    def looks(self, lang, scheme):
        """Whether the window shows `lang` and `scheme` throughout: rail, page language, scheme and colour."""
        lit = self.background_lightness()
        return (self.rail() == RAIL[lang] and self.s.execute('return document.documentElement.lang') == lang
                and self.scheme() == scheme and (lit < 0.2 if scheme == 'dark' else lit > 0.8))

    def state(self):
        return (self.rail(), self.heading(), self.scheme(), self.background_lightness(),
                self.s.execute('return document.documentElement.lang'))

    # --- the journey ----------------------------------------------------------------------------
    def test_1_a_new_window_is_in_english_and_light(self):
        self.assertTrue(self.s.wait_for(lambda: self.s.execute('return document.visibilityState') == 'visible'))
        self.assertTrue(self.s.wait_for(lambda: self.looks('en', 'light')), self.state())
        self.assertEqual(self.heading(), 'Download MP3')
        open_rail(self.s, 'Settings')
        self.assertTrue(self.s.wait_for(lambda: self.heading() == 'Settings'), self.state())
        self.assertEqual((checked(self.s, 'Theme mode'), checked(self.s, 'Language')), ('System', 'Auto'))
        shoot(self.s, 'settings-light-en.png')

    def test_2_vietnamese_and_dark_take_effect_at_once_without_a_reload(self):
        # Gone if the page were loaded again.
        self.s.execute('window.__same_page = true; return null')

        choose(self.s, 'Language', 'Tiếng Việt')
        self.assertTrue(self.s.wait_for(lambda: self.rail() == RAIL['vi']), self.state())
        text = page_text(self.s)
        self.assertEqual(self.heading(), 'Cài đặt')
        for shown in ['Tuỳ chỉnh giao diện, cách tải và cửa sổ ứng dụng.', 'Giao diện', 'Ngôn ngữ', 'Chất lượng mặc định']:
            self.assertIn(shown, text)
        for gone in ['Personalize the look', 'Appearance', 'Default quality']:
            self.assertNotIn(gone, text)
        self.assertEqual(self.s.execute('return document.documentElement.lang'), 'vi')
        # The page is still light: only the language changed.
        self.assertEqual(self.scheme(), 'light')

        # The theme's group and its options now read in Vietnamese too.
        choose(self.s, 'Chế độ sáng / tối', 'Tối')
        self.assertTrue(self.s.wait_for(lambda: self.looks('vi', 'dark')), self.state())
        self.assertTrue(self.s.execute('return window.__same_page === true'), 'the page was loaded again')
        # For the picture only: the page back at its top, as the store listing shows it.
        self.s.execute('for (const el of document.querySelectorAll("*")) if (el.scrollTop > 0) el.scrollTo({top: 0, behavior: "instant"});'
                       'return null')
        shoot(self.s, 'settings-dark-vi.png')

    def test_3_after_a_restart_the_window_is_still_vietnamese_and_dark(self):
        # Closed as a user closes it, and started again on the same folders.
        self.s.close()
        type(self).s = self.start('driver-2.log')
        self.assertTrue(self.s.wait_for(lambda: self.s.execute('return document.visibilityState') == 'visible'))
        self.assertTrue(self.s.wait_for(lambda: self.looks('vi', 'dark')), self.state())
        self.assertEqual(self.heading(), 'Tải nhạc MP3')
        open_rail(self.s, 'Cài đặt')
        self.assertTrue(self.s.wait_for(lambda: self.heading() == 'Cài đặt'), self.state())
        self.assertEqual((checked(self.s, 'Chế độ sáng / tối'), checked(self.s, 'Ngôn ngữ')), ('Tối', 'Tiếng Việt'))

    def test_4_about_names_the_version_and_the_licence_in_vietnamese(self):
        open_rail(self.s, 'Giới thiệu')
        dialog = 'const d = document.querySelector("[role=dialog]"); return d ? d.innerText : null'
        self.assertTrue(self.s.wait_for(lambda: 'Phiên bản' in (self.s.execute(dialog) or '')), page_text(self.s))
        text = self.s.execute(dialog)
        self.assertIn(f"Phiên bản {os.environ['TUNELIFT_VERSION']}", text)
        self.assertIn('Phần mềm tự do theo Giấy phép Công cộng GNU (GPL), phiên bản 3 trở lên.', text)
        shoot(self.s, 'about-dark-vi.png')


if __name__ == '__main__':
    unittest.main()
