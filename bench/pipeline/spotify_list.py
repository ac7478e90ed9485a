#!/usr/bin/env python3
"""What a Spotify playlist of 50 tracks costs through `tunelift get` with the default parallel
setting: the time to the last file, yt-dlp starts per track and page reads per track. The Spotify
pages come from a stand-in on 127.0.0.1 (the playlist's embed and list pages, each track's own
page, a cover); yt-dlp is the scripted fake of the tests (backend/tests/fakes/fake_youtube.py),
serving all 50 tracks from one file of cases and made to take a realistic start-up time before
each answer; ffmpeg is Debian's, for the tags. Medians of a few runs.

    python3 bench/pipeline/spotify_list.py [--runs 3] [--tracks 50] [--delay 1.0] [--app build/release/tunelift]
"""
import argparse
import collections
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from fake_youtube_home import fake_youtube_home

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))
PLAYLIST_ID = 'benchList0000000000001'


def track_id(n):
    return f'benchTrack{n:012d}'


def video_id(n):
    return f'vid{n:08d}'


def track(n):
    return {'title': f'Harbour Song {n}', 'artist': f'Lena Marsh {n}', 'duration': 200}


def cases(count):
    """One case per track: its upload in both listings, as real searches answer for a clear song."""
    out = []
    for n in range(1, count + 1):
        t = track(n)
        topic = {'id': video_id(n), 'title': t['title'], 'duration': 200, 'channel': t['artist'] + ' - Topic'}
        out.append({'name': f'track {n}', 'track': t, 'right': [video_id(n)],
                    'music': [{'id': video_id(n), 'title': t['title']}], 'search': [topic],
                    'videos': {video_id(n): dict(topic, artist=t['artist'], track=t['title'])}})
    return out


class Pages(http.server.BaseHTTPRequestHandler):
    """The Spotify stand-in; counts what it serves by kind of page."""
    count = 50
    origin = ''
    reads = collections.Counter()
    cover = b''

    def log_message(self, *args):
        pass

    def send(self, body, kind='text/html; charset=utf-8'):
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split('?')[0]
        o = Pages.origin
        if path == f'/embed/playlist/{PLAYLIST_ID}':
            Pages.reads['list'] += 1
            entity = {'type': 'playlist', 'name': 'Bench Mix', 'title': 'Bench Mix', 'subtitle': 'Bench Owner',
                      'uri': f'spotify:playlist:{PLAYLIST_ID}', 'id': PLAYLIST_ID,
                      'coverArt': {'sources': [{'url': f'{o}/cover.jpg', 'width': 640, 'height': 640}]},
                      'trackList': [{'uri': f'spotify:track:{track_id(n)}', 'title': track(n)['title'],
                                     'subtitle': track(n)['artist'], 'duration': 200000, 'isExplicit': False,
                                     'isPlayable': True} for n in range(1, Pages.count + 1)]}
            data = {'props': {'pageProps': {'state': {'data': {'entity': entity}}}}}
            self.send(('<!doctype html><html><body><script id="__NEXT_DATA__" type="application/json">' +
                       json.dumps(data) + '</script></body></html>').encode())
        elif path == f'/playlist/{PLAYLIST_ID}':
            Pages.reads['list'] += 1
            songs = ''.join(f'<meta name="music:song" content="{o}/track/{track_id(n)}">'
                            f'<meta name="music:song:track" content="{n}">' for n in range(1, Pages.count + 1))
            self.send((f'<meta property="og:title" content="Bench Mix">'
                       f'<meta property="og:description" content="Playlist · Bench Owner · {Pages.count} items">'
                       f'<meta property="og:image" content="{o}/cover.jpg">' + songs).encode())
        elif path.startswith('/track/benchTrack'):
            Pages.reads['track'] += 1
            n = int(path[len('/track/benchTrack'):])
            t = track(n)
            self.send((f'<meta property="og:title" content="{t["title"]}">'
                       f'<meta property="og:description" content="Listen on Spotify. {t["artist"]} · Bench Album · '
                       f'{t["title"]} · 2021">'
                       f'<meta property="og:image" content="{o}/cover.jpg">'
                       f'<meta name="music:duration" content="200">').encode())
        elif path == '/cover.jpg':
            Pages.reads['cover'] += 1
            self.send(Pages.cover, 'image/jpeg')
        else:
            Pages.reads['other'] += 1
            self.send_response(404)
            self.end_headers()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--tracks', type=int, default=50)
    ap.add_argument('--delay', type=float, default=1.0, help="the fake yt-dlp's start-up, in seconds")
    ap.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    args = ap.parse_args()

    home, mp3 = fake_youtube_home('tunelift-bench-list-')
    cover = os.path.join(home, 'cover.jpg')
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=s=640x640:d=1', '-frames:v', '1', cover],
                   check=True)
    with open(cover, 'rb') as f:
        Pages.cover = f.read()
    Pages.count = args.tracks
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Pages)
    Pages.origin = f'http://127.0.0.1:{server.server_address[1]}'
    threading.Thread(target=server.serve_forever, daemon=True).start()

    case_file = os.path.join(home, 'cases.json')
    with open(case_file, 'w') as f:
        json.dump(cases(args.tracks), f)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f'{home}/data', XDG_CONFIG_HOME=f'{home}/config',
               XDG_CACHE_HOME=f'{home}/cache', TUNELIFT_SPOTIFY_ORIGIN=Pages.origin,
               # Lyrics are not what is measured: a closed port on loopback refuses at once.
               TUNELIFT_LRCLIB_ORIGIN='http://127.0.0.1:1',
               FAKE_YOUTUBE_CASE=case_file, FAKE_YOUTUBE_MP3=mp3, FAKE_YOUTUBE_DELAY=str(args.delay))

    to_last, starts, track_reads, list_reads = [], [], [], []
    for _ in range(args.runs):
        out = tempfile.mkdtemp(dir=home)
        for suffix in ('.log', '.downloaded'):
            if os.path.exists(case_file + suffix):
                os.remove(case_file + suffix)
        Pages.reads.clear()
        start = time.time()
        done = subprocess.run([args.app, 'get', f'https://open.spotify.com/playlist/{PLAYLIST_ID}', '--out', out],
                              env=env, capture_output=True, text=True)
        files = [os.path.join(out, name) for name in os.listdir(out) if name.endswith('.mp3')]
        if len(files) != args.tracks:
            sys.exit(f'{len(files)} of {args.tracks} files were saved:\n{done.stdout[-2000:]}\n{done.stderr[-1000:]}')
        to_last.append(max(os.path.getmtime(f) for f in files) - start)
        with open(case_file + '.log') as f:
            starts.append(sum(1 for _ in f) / args.tracks)
        track_reads.append(Pages.reads['track'] / args.tracks)
        list_reads.append(Pages.reads['list'])
        shutil.rmtree(out, ignore_errors=True)
    server.shutdown()

    med = statistics.median
    print(f'Measured {time.strftime("%Y-%m-%d")}, {os.cpu_count()} cores; a Spotify playlist of {args.tracks} tracks, '
          f'`tunelift get` with the default parallel setting, fake yt-dlp start-up {args.delay:.1f} s, {args.runs} runs.')
    print()
    print('| figure | median |')
    print('|---|---|')
    print(f'| time to the last file (s) | {med(to_last):.1f} |')
    print(f'| per track (s) | {med(to_last) / args.tracks:.2f} |')
    print(f'| yt-dlp starts per track | {med(starts):.2f} |')
    print(f'| track page reads per track | {med(track_reads):.2f} |')
    print(f'| list page reads per run | {med(list_reads):.0f} |')
    shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    main()
