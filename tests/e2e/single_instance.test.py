"""A second, normal launch while the first runs, with or without arguments: it hands over and exits; the first
window shows. A window driven by WebDriver runs beside it without touching its jobs."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import BINARY, Sandbox  # noqa: E402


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


class SingleInstanceTest(unittest.TestCase):
    def setUp(self):
        self.first_box, self.second_box = Sandbox(), Sandbox()
        self.first_out = os.path.join(self.first_box.root, 'first.out')
        self.first = subprocess.Popen([BINARY], env=self.first_box.env, stdout=open(self.first_out, 'w'),
                                      stderr=subprocess.DEVNULL)

    def tearDown(self):
        self.first.terminate()
        try:
            self.first.wait(15)
        except subprocess.TimeoutExpired:
            self.first.kill()
        self.first_box.remove()
        self.second_box.remove()

    def test_second_launch_hands_over_and_exits_without_touching_its_folders(self):
        self.assertTrue(wait_until(lambda: 'shown' in read_marks(self.first_out)), read_marks(self.first_out))
        # Left-overs that a window's start would wipe must survive the second launch.
        leftover = os.path.join(self.second_box.work, 'job')
        os.makedirs(leftover)
        # Arguments change nothing: a link, a file or an option nobody knows is ignored.
        for args in ([], ['https://www.youtube.com/watch?v=abc'], ['--no-such-option', 'song.mp3']):
            with self.subTest(args=args):
                activated = read_marks(self.first_out).count('activated')
                second = subprocess.run([BINARY, *args], env=self.second_box.env, capture_output=True, text=True,
                                        timeout=30)
                self.assertEqual(second.returncode, 0, second.stderr)
                self.assertNotIn('T startup', second.stdout)
                self.assertTrue(os.path.isdir(leftover))
                self.assertFalse(os.path.exists(os.path.join(self.second_box.data, 'org.tunelift.Tunelift', 'webview')))
                # The first instance was asked to bring its window forward.
                self.assertTrue(wait_until(lambda: read_marks(self.first_out).count('activated') > activated, 10),
                                read_marks(self.first_out))
                self.assertIsNone(self.first.poll())

    def test_a_webdriver_window_beside_a_running_one_leaves_its_jobs_alone(self):
        self.assertTrue(wait_until(lambda: 'shown' in read_marks(self.first_out)), read_marks(self.first_out))
        job = os.path.join(self.first_box.work, 'job-running')
        os.makedirs(job)
        out = os.path.join(self.first_box.root, 'automation.out')
        with open(out, 'w') as out_file:
            automation = subprocess.Popen([BINARY, '--automation'], env=self.first_box.env, stdout=out_file,
                                          stderr=subprocess.DEVNULL)
        try:
            # It starts a window of its own (it neither hands over nor is handed to), past the point
            # where a window clears the work folder, and the running window's job folder is still there.
            self.assertTrue(wait_until(lambda: 'window_created' in read_marks(out)), read_marks(out))
            self.assertTrue(os.path.isdir(job))
            self.assertNotIn('activated', read_marks(self.first_out))
            self.assertIsNone(automation.poll())
        finally:
            automation.terminate()
            try:
                automation.wait(15)
            except subprocess.TimeoutExpired:
                automation.kill()


if __name__ == '__main__':
    unittest.main()
