#!/usr/bin/env python3
"""What choosing a Spotify track's recording costs: a Spotify job (both listings at once, lookups
where the judgement asks for them, then the download of the chosen recording) against a job that
downloads one watch link, which is one yt-dlp start, as the old rule's single filtered search
download was. yt-dlp is the scripted fake of the tests (backend/tests/fakes/fake_youtube.py), made
to take a realistic start-up time before each answer. Interleaved runs; medians.

    python3 bench/pipeline/spotify_search.py [--runs 5] [--delay 1.0] [--app build/release/tunelift]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from fake_youtube_home import fake_youtube_home

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))

TOPIC = {'id': 'topicUpld01', 'title': 'Paper Boats', 'duration': 200, 'channel': 'Lena Marsh - Topic'}
LIVE = {'id': 'liveTake001', 'title': 'Lena Marsh - Paper Boats (Live)', 'duration': 231, 'channel': 'Lena Marsh'}
VIDEOS = {'topicUpld01': dict(TOPIC, artist='Lena Marsh', track='Paper Boats'), 'liveTake001': LIVE}
# Two ways real searches answer: the song's upload in both listings (its duration and channel are
# known at once), or only in the music search, whose entries carry no more than a title.
CASES = {
    'listed by both searches': {'music': [{'id': 'topicUpld01', 'title': 'Paper Boats'}], 'search': [LIVE, TOPIC]},
    'listed by the music search only': {'music': [{'id': 'topicUpld01', 'title': 'Paper Boats'}], 'search': [LIVE]},
}


def timed(cmd, env):
    start = time.monotonic()
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if '"stage":"done"' not in done.stdout:
        sys.exit(f'the job did not finish: {done.stdout[-500:]} {done.stderr[-500:]}')
    return time.monotonic() - start


def request(url, out_dir, source, duration):
    info = {'source': source, 'url': url, 'title': 'Paper Boats', 'artist': 'Lena Marsh', 'album': '', 'year': '',
            'thumbnail': '', 'duration': duration}
    return json.dumps({'req': {'id': 'b', 'url': url, 'out_dir': out_dir, 'quality': 'best', 'crop_thumb': False,
                               'info': info, 'dup': 'rename'}})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--delay', type=float, default=1.0, help="the fake yt-dlp's start-up, in seconds")
    ap.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    args = ap.parse_args()

    home, mp3 = fake_youtube_home('tunelift-bench-spotify-')
    case_file = os.path.join(home, 'case.json')
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f'{home}/data', XDG_CONFIG_HOME=f'{home}/config',
               FAKE_YOUTUBE_CASE=case_file, FAKE_YOUTUBE_MP3=mp3, FAKE_YOUTUBE_DELAY=str(args.delay))

    times = {name: [] for name in CASES}
    link = []
    for _ in range(args.runs):
        for name, answers in CASES.items():
            with open(case_file, 'w') as f:
                json.dump(dict(answers, name=name, track={}, videos=VIDEOS, right=['topicUpld01']), f)
            out = tempfile.mkdtemp(dir=home)
            times[name].append(timed([args.app, 'invoke', 'start_download',
                                      request('https://open.spotify.com/track/x', out, 'spotify', 200)], env))
            out = tempfile.mkdtemp(dir=home)
            link.append(timed([args.app, 'invoke', 'start_download',
                               request('https://www.youtube.com/watch?v=topicUpld01', out, 'youtube', 200)], env))

    med = statistics.median
    print(f'Measured {time.strftime("%Y-%m-%d")}, {os.cpu_count()} cores; fake yt-dlp start-up {args.delay:.1f} s, {args.runs} runs.')
    print()
    print('| job | median (s) | added over one download (s) | added, in yt-dlp starts |')
    print('|---|---|---|---|')
    print(f'| a watch link: one yt-dlp start, as the old rule took | {med(link):.2f} | | |')
    for name, t in times.items():
        added = med(t) - med(link)
        print(f'| Spotify track, {name} | {med(t):.2f} | {added:.2f} | {added / args.delay:.2f} |')
    shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    main()
