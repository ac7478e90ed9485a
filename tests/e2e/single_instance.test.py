"""A second, normal launch while the first runs, with or without arguments: it hands over and exits, and
the first window comes back to the front, un-minimized and focused, as a person sees it under a real
window manager. A window driven by WebDriver runs beside it without touching its jobs."""
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import ARTIFACTS, BINARY, Sandbox  # noqa: E402


def read_marks(path):
    with open(path) as f:
        return [line.split()[1] for line in f if line.startswith('T ')]


def wait_until(predicate, timeout=20):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


# --- the screen as the window manager describes it ---------------------------------------------

def xprop(*args):
    return subprocess.run(['xprop', '-notype', *args], capture_output=True, text=True, timeout=10).stdout


def windows(prop):
    """The windows a root property lists (_NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING: bottom first)."""
    return [int(w, 16) for w in re.findall(r'0x[0-9a-f]+', xprop('-root', prop).partition('#')[2])]


def active_window():
    ids = windows('_NET_ACTIVE_WINDOW')
    return ids[0] if ids else 0


def window_state(window):
    """(WM_STATE, the _NET_WM_STATE atoms, whether X has it viewable) of a top-level window."""
    props = xprop('-id', hex(window), 'WM_STATE', '_NET_WM_STATE')
    state = re.search(r'window state: (\w+)', props)
    net = re.search(r'_NET_WM_STATE = (.*)', props)
    viewable = 'Map State: IsViewable' in subprocess.run(['xwininfo', '-id', hex(window)], capture_output=True,
                                                          text=True, timeout=10).stdout
    return (state.group(1) if state else None,
            {a.strip() for a in net.group(1).split(',') if a.strip()} if net else set(), viewable)


def pid_of(window):
    found = re.search(r'_NET_WM_PID = (\d+)', xprop('-id', hex(window), '_NET_WM_PID'))
    return int(found.group(1)) if found else None


def shoot_screen(name):
    """A picture of the whole X screen, window manager's frames and all, into the artifacts."""
    size = re.search(r'-geometry (\d+x\d+)', subprocess.run(['xwininfo', '-root'], capture_output=True,
                                                               text=True, timeout=10).stdout).group(1)
    os.makedirs(ARTIFACTS, exist_ok=True)
    subprocess.run(['/usr/bin/ffmpeg', '-loglevel', 'error', '-y', '-f', 'x11grab', '-video_size', size,
                    '-i', os.environ['DISPLAY'], '-frames:v', '1', os.path.join(ARTIFACTS, name)],
                   check=True, timeout=60)


class SingleInstanceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Minimizing, stacking and focus are the window manager's: run one, as every desktop has.
        cls.wm = subprocess.Popen([shutil.which('openbox') or 'openbox'], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        assert wait_until(lambda: windows('_NET_SUPPORTING_WM_CHECK')), 'the window manager did not start'

    @classmethod
    def tearDownClass(cls):
        cls.wm.terminate()
        cls.wm.wait(10)

    def setUp(self):
        self.first_box, self.second_box = Sandbox(), Sandbox()
        self.first_out = os.path.join(self.first_box.root, 'first.out')
        with open(self.first_out, 'w') as out:
            self.first = subprocess.Popen([BINARY], env=self.first_box.env, stdout=out, stderr=subprocess.DEVNULL)
        self.others = []

    def tearDown(self):
        for process in [*self.others, self.first]:
            process.terminate()
            try:
                process.wait(15)
            except subprocess.TimeoutExpired:
                process.kill()
        self.first_box.remove()
        self.second_box.remove()

    def marks(self):
        return read_marks(self.first_out)

    def wait_for_the_first_window(self):
        """The first window, once shown and once the page has asked to be shown (after the fallback when
        it was slow: then one "show" more than "fallback"); the only window of the first process."""
        marks = self.marks
        self.assertTrue(wait_until(lambda: 'shown' in marks() and marks().count('show') > marks().count('fallback'),
                                   60), marks())
        self.assertTrue(wait_until(lambda: [w for w in windows('_NET_CLIENT_LIST') if pid_of(w) == self.first.pid]))
        mine = [w for w in windows('_NET_CLIENT_LIST') if pid_of(w) == self.first.pid]
        self.assertEqual(len(mine), 1, mine)
        return mine[0]

    def start_cover(self):
        """Another application's window over the whole screen, focused."""
        before = set(windows('_NET_CLIENT_LIST'))
        self.others.append(subprocess.Popen(['xmessage', '-geometry', '1280x800+0+0', 'Another application'],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertTrue(wait_until(lambda: set(windows('_NET_CLIENT_LIST')) - before))
        return (set(windows('_NET_CLIENT_LIST')) - before).pop()

    def launch_second(self, args):
        """A second launch with `args`, on folders of its own; returns its exit code, its stdout and every
        top-level window the window manager listed while it ran."""
        out = os.path.join(self.second_box.root, 'second.out')
        with open(out, 'w') as out_file:
            second = subprocess.Popen([BINARY, *args], env=self.second_box.env, stdout=out_file,
                                      stderr=subprocess.DEVNULL)
        seen = set()
        deadline = time.monotonic() + 30
        while second.poll() is None and time.monotonic() < deadline:
            seen |= set(windows('_NET_CLIENT_LIST'))
            time.sleep(0.02)
        rc = second.wait(5)
        seen |= set(windows('_NET_CLIENT_LIST'))
        with open(out) as f:
            return rc, f.read(), seen

    def test_a_second_launch_brings_the_first_window_back_and_leaves_its_folders_alone(self):
        window = self.wait_for_the_first_window()
        cover = self.start_cover()
        # Left-overs that a window's start would wipe must survive the second launch.
        leftover = os.path.join(self.second_box.work, 'job')
        os.makedirs(leftover)
        # Arguments change nothing: a link, a file or an option nobody knows is ignored. The window is
        # minimized, or behind another application's focused window.
        cases = [([], 'minimized'), ([], 'covered'),
                 (['https://www.youtube.com/watch?v=abc'], 'minimized'), (['https://www.youtube.com/watch?v=abc'], 'covered'),
                 (['--no-such-option', 'song.mp3'], 'minimized'), (['--no-such-option', 'song.mp3'], 'covered')]
        for args, away in cases:
            with self.subTest(args=args, away=away):
                if away == 'minimized':
                    subprocess.run(['xdotool', 'windowminimize', '--sync', str(window)], check=True, timeout=30)
                    self.assertTrue(wait_until(lambda: window_state(window)[0] == 'Iconic'), window_state(window))
                    self.assertIn('_NET_WM_STATE_HIDDEN', window_state(window)[1])
                else:
                    subprocess.run(['xdotool', 'windowactivate', '--sync', str(cover)], check=True, timeout=30)
                    self.assertTrue(wait_until(lambda: active_window() == cover and
                                               windows('_NET_CLIENT_LIST_STACKING')[-1] == cover))
                self.assertNotEqual(active_window(), window)
                activated = self.marks().count('activated')

                rc, out, seen = self.launch_second(args)
                self.assertEqual(rc, 0)
                self.assertNotIn('T startup', out)
                self.assertTrue(os.path.isdir(leftover))
                self.assertFalse(os.path.exists(os.path.join(self.second_box.data, 'org.tunelift.Tunelift', 'webview')))
                # The second launch had no window of its own, ever; the first was asked to come forward.
                self.assertEqual(seen, {window, cover})
                self.assertTrue(wait_until(lambda: self.marks().count('activated') > activated, 10), self.marks())

                # As a person sees it: the first window is back, on top and focused.
                back = lambda: (window_state(window) == ('Normal', set(), True) and active_window() == window
                                and windows('_NET_CLIENT_LIST_STACKING')[-1] == window)
                self.assertTrue(wait_until(back, 10),
                                (window_state(window), hex(active_window()), windows('_NET_CLIENT_LIST_STACKING')))
                self.assertIsNone(self.first.poll())
        shoot_screen('second-launch-focus.png')

    def test_a_window_left_for_another_while_the_page_was_slow_stays_behind_until_the_next_launch(self):
        # A loaded machine, played out: the page's process is held before the page paints, so the
        # window is shown by the fallback; the user turns to another application at once; then the
        # page goes on and asks to be shown, as it does once painted.
        held = set()
        try:
            def hold_web_processes():
                for pid, cmd in self.first_box.processes().items():
                    if 'WebKitWebProcess' in cmd and pid not in held:
                        os.kill(pid, signal.SIGSTOP)
                        held.add(pid)
                return 'shown' in self.marks()
            self.assertTrue(wait_until(hold_web_processes, 60), self.marks())
            self.assertTrue(held)
            self.assertEqual(self.marks()[-3:], ['fallback', 'show', 'shown'])
            self.assertTrue(wait_until(lambda: [w for w in windows('_NET_CLIENT_LIST') if pid_of(w) == self.first.pid]))
            window = [w for w in windows('_NET_CLIENT_LIST') if pid_of(w) == self.first.pid][0]
            cover = self.start_cover()
            subprocess.run(['xdotool', 'windowactivate', '--sync', str(cover)], check=True, timeout=30)
            in_front = lambda: active_window() == cover and windows('_NET_CLIENT_LIST_STACKING')[-1] == cover
            self.assertTrue(wait_until(in_front))
        finally:
            for pid in held:
                os.kill(pid, signal.SIGCONT)
        self.assertTrue(wait_until(lambda: self.marks().count('show') == 2, 60), self.marks())
        # The window manager answers a request to present within a moment; the other window stays in front.
        time.sleep(2)
        self.assertTrue(in_front(), (hex(active_window()), windows('_NET_CLIENT_LIST_STACKING'), hex(window)))

        # The window comes forward when the user launches the app again.
        rc, _, _ = self.launch_second([])
        self.assertEqual(rc, 0)
        self.assertTrue(wait_until(lambda: active_window() == window and
                                   windows('_NET_CLIENT_LIST_STACKING')[-1] == window, 10),
                        (hex(active_window()), windows('_NET_CLIENT_LIST_STACKING')))

    def test_a_webdriver_window_beside_a_running_one_leaves_its_jobs_alone(self):
        self.assertTrue(wait_until(lambda: 'shown' in read_marks(self.first_out)), read_marks(self.first_out))
        job = os.path.join(self.first_box.work, 'job-running')
        os.makedirs(job)
        out = os.path.join(self.first_box.root, 'automation.out')
        with open(out, 'w') as out_file:
            automation = subprocess.Popen([BINARY, '--automation'], env=self.first_box.env, stdout=out_file,
                                          stderr=subprocess.DEVNULL)
        self.others.append(automation)
        # It starts a window of its own (it neither hands over nor is handed to), past the point
        # where a window clears the work folder, and the running window's job folder is still there.
        self.assertTrue(wait_until(lambda: 'window_created' in read_marks(out)), read_marks(out))
        self.assertTrue(os.path.isdir(job))
        self.assertNotIn('activated', read_marks(self.first_out))
        self.assertIsNone(automation.poll())


if __name__ == '__main__':
    unittest.main()
