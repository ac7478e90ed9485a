"""The window's start as a person sees it: the screen captured every 100 ms from before the app
starts; once the page has painted, no later frame shows the page area blank."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from support import ARTIFACTS, BINARY, Sandbox  # noqa: E402

# The capture, scaled down and in grey: enough to tell a drawn page (text, edges, icons: many grey
# levels) from an empty surface (one or two levels).
WIDTH, HEIGHT = 640, 400
FRAME = WIDTH * HEIGHT
# A drawn page shows far more grey levels than this in its page area; the empty page area with only
# its background decoration shows a handful.
PAINTED_LEVELS = 40
# How long the page is watched once painted, and the longest a start may take on a busy machine.
WATCH_FRAMES = 40
LONGEST_SECONDS = 60


def grey_levels(frame, box):
    x0, y0, x1, y1 = box
    levels = set()
    for y in range(y0, y1, 2):
        levels.update(frame[y * WIDTH + x0:y * WIDTH + x1:2])
    return len(levels)


def window_box(frame):
    """Where the window is: the bounding box of what differs from the screen's top left corner."""
    background = frame[0]
    rows = [y for y in range(HEIGHT) if any(v != background for v in frame[y * WIDTH:(y + 1) * WIDTH:4])]
    cols = [x for x in range(0, WIDTH) if any(frame[y * WIDTH + x] != background for y in range(0, HEIGHT, 4))]
    return (min(cols), min(rows), max(cols) + 1, max(rows) + 1) if rows and cols else None


def page_area(frame):
    """The window's page area, right of the navigation rail and below the title bar; None while no
    window shows."""
    window = window_box(frame)
    if window is None:
        return None
    x0, y0, x1, y1 = window
    return (x0 + (x1 - x0) // 5, y0 + (y1 - y0) // 10, x1 - 4, y1 - 4)


def save_png(frame, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    subprocess.run(['ffmpeg', '-loglevel', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'gray', '-s', f'{WIDTH}x{HEIGHT}',
                    '-i', '-', os.path.join(ARTIFACTS, name)], input=frame, check=True)


class FirstPaintTest(unittest.TestCase):

    def test_no_blank_frame_follows_the_first_painted_one(self):
        box = Sandbox()
        self.addCleanup(box.remove)
        box.fake_tool('yt-dlp', '[ "$1" = --version ] && echo 2099.01.01')
        box.fake_tool('ffmpeg', '[ "$1" = -version ] && echo "ffmpeg version 9.9-fake Copyright"')
        capture = os.path.join(box.root, 'screen.gray')
        grab = subprocess.Popen(['ffmpeg', '-loglevel', 'error', '-f', 'x11grab', '-framerate', '10', '-i', os.environ['DISPLAY'],
                                 '-t', str(LONGEST_SECONDS), '-vf', f'scale={WIDTH}:{HEIGHT}', '-f', 'rawvideo', '-pix_fmt', 'gray',
                                 capture])
        self.addCleanup(grab.kill)
        time.sleep(0.5)  # a few frames of the empty screen first
        app = subprocess.Popen([BINARY], env=box.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (app.terminate(), app.wait()))

        def frames():
            with open(capture, 'rb') as f:
                data = f.read()
            return [data[i:i + FRAME] for i in range(0, len(data) - FRAME + 1, FRAME)]

        # Until the page has been on screen for a while, or the longest start is over. Only the
        # latest frame is judged meanwhile; all of them once the capture ends.
        painted_since = None
        while grab.poll() is None:
            time.sleep(1)
            seen = frames()
            page = page_area(seen[-1]) if seen else None
            if page is None or grey_levels(seen[-1], page) < PAINTED_LEVELS:
                continue
            painted_since = painted_since or len(seen)
            if len(seen) - painted_since > WATCH_FRAMES:
                grab.terminate()
                grab.wait()
        frames = frames()
        page = page_area(frames[-1]) if frames else None
        self.assertIsNotNone(page, 'the window never appeared')
        painted = [grey_levels(frame, page) >= PAINTED_LEVELS for frame in frames]
        self.assertIn(True, painted, 'the page was never painted')
        first = painted.index(True)
        save_png(frames[first], 'first-paint.png')
        blank = [i for i in range(first, len(frames)) if not painted[i]]
        if blank:
            save_png(frames[blank[0]], 'first-paint-blank.png')
        self.assertEqual(blank, [], f'frames {blank} are blank after the first painted frame {first} '
                                    '(see first-paint-blank.png)')


if __name__ == '__main__':
    unittest.main()
