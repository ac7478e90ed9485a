"""A home folder for a benchmark of Spotify jobs: its tools folder holds the scripted YouTube fake
of the tests (backend/tests/fakes/fake_youtube.py) as yt-dlp, and a 3 s tone stands for every
recording it "downloads"."""
import os
import subprocess
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))
FAKE = os.path.join(ROOT, 'backend/tests/fakes/fake_youtube.py')


def fake_youtube_home(prefix):
    """A new home folder and the tone's path in it."""
    home = tempfile.mkdtemp(prefix=prefix)
    tools = os.path.join(home, 'data/org.tunelift.Tunelift/bin')
    os.makedirs(tools)
    with open(os.path.join(tools, 'yt-dlp'), 'w') as f:
        f.write(f'#!/bin/sh\nexec /usr/bin/python3 {FAKE} "$@"\n')
    os.chmod(os.path.join(tools, 'yt-dlp'), 0o755)
    mp3 = os.path.join(home, 'song.mp3')
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=duration=3', mp3], check=True)
    return home, mp3
