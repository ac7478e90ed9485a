#!/usr/bin/env python3
"""Download pipeline benchmark, all on 127.0.0.1 with Debian's yt-dlp and ffmpeg:
  1. one local track through `tunelift get` against the equivalent yt-dlp command run directly
     (same options: best audio to MP3, metadata, cropped thumbnail), interleaved, ratio of medians;
  2. four jobs in parallel (`--parallel 4`) against the same four in a row (`--parallel 1`);
  3. the time from cancelling a running download (Ctrl+C, which calls cancel_download) until the
     last process of the job is gone.

    python3 bench/pipeline/pipeline.py [--runs 5] [--app build/release/tunelift]
"""
import argparse
import functools
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from goal import goal  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../..'))


class SlowHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the media folder; /slow.ogg trickles, so that a download is still running when cancelled."""
    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # a cancelled download hangs up

    def do_GET(self):
        if self.path.startswith('/slow.ogg'):
            data = open(os.path.join(self.directory, 'tone.ogg'), 'rb').read()
            self.send_response(200)
            self.send_header('Content-Type', 'audio/ogg')
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            try:
                for i in range(0, len(data), 4096):
                    self.wfile.write(data[i:i + 4096])
                    time.sleep(0.2)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        super().do_GET()



def alive(pid):
    """Whether `pid` runs and is not a zombie; a process that ends while it is read has ended."""
    try:
        with open(f'/proc/{pid}/stat') as f:
            return f.read().split(') ')[1][0] != 'Z'
    except (OSError, IndexError):
        return False

def make_media(folder, port):
    ff = ['ffmpeg', '-v', 'error', '-y']
    subprocess.run(ff + ['-f', 'lavfi', '-i', 'sine=frequency=440:duration=120', '-c:a', 'libvorbis', f'{folder}/tone.ogg'], check=True)
    subprocess.run(ff + ['-f', 'lavfi', '-i', 'color=c=blue:s=1280x720:d=1', '-frames:v', '1', f'{folder}/wide.png'], check=True)
    for name, media in (('song', 'tone.ogg'), ('slow', 'slow.ogg')):
        with open(f'{folder}/{name}.html', 'w') as f:
            f.write(f'''<!doctype html><html><head><title>Bench {name}</title>
<script type="application/ld+json">{{"@context":"https://schema.org","@type":"VideoObject","name":"Bench {name}",
"contentUrl":"http://127.0.0.1:{port}/{media}","thumbnailUrl":"http://127.0.0.1:{port}/wide.png","duration":"PT120S"}}</script>
</head><body></body></html>''')


def timed(cmd, env):
    start = time.monotonic()
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--app', default=os.path.join(ROOT, 'build/release/tunelift'))
    args = ap.parse_args()

    media = tempfile.mkdtemp(prefix='tunelift-bench-media-')
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(SlowHandler, directory=media))
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    make_media(media, port)
    url = f'http://127.0.0.1:{port}/song.html'

    home = tempfile.mkdtemp(prefix='tunelift-bench-home-')
    # Lyrics are not what is measured: a closed port on loopback refuses at once.
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f'{home}/data', XDG_CONFIG_HOME=f'{home}/config',
               TUNELIFT_LRCLIB_ORIGIN='http://127.0.0.1:1')
    crop = "ThumbnailsConvertor+FFmpeg_o:-c:v mjpeg -vf crop=\"'if(gt(ih,iw),iw,ih)':'if(gt(iw,ih),ih,iw)'\""

    def out_dir(tag):
        d = tempfile.mkdtemp(prefix=f'tunelift-bench-{tag}-', dir=home)
        return d

    def with_info_request(folder):
        return ('{"req":{"id":"b","url":"' + url + '","out_dir":"' + folder + '","quality":"best","crop_thumb":true,'
                '"info":{"source":"other","url":"' + url + '","title":"Bench song","artist":"","album":"","year":"",'
                '"thumbnail":"","duration":120}}}')

    ours, with_info, direct = [], [], []
    for _ in range(args.runs):
        ours.append(timed([args.app, 'get', url, '--out', out_dir('get')], env))
        with_info.append(timed([args.app, 'invoke', 'start_download', with_info_request(out_dir('info'))], env))
        d = out_dir('ytdlp')
        direct.append(timed(['yt-dlp', '-f', 'bestaudio/best', '-x', '--audio-format', 'mp3', '--audio-quality', '0',
                             '--no-playlist', '--no-warnings', '-q', '--embed-metadata', '--embed-thumbnail',
                             '--convert-thumbnails', 'jpg', '--ppa', crop, '-o', f'{d}/%(title)s.%(ext)s', url], env))

    parallel, serial = [], []
    for _ in range(max(2, args.runs // 2)):
        parallel.append(timed([args.app, 'get', url, url, url, url, '--out', out_dir('par'), '--parallel', '4'], env))
        serial.append(timed([args.app, 'get', url, url, url, url, '--out', out_dir('ser'), '--parallel', '1'], env))

    cancels = []
    slow = f'http://127.0.0.1:{port}/slow.html'
    req = ('{"req":{"id":"bench","url":"' + slow + '","out_dir":"' + out_dir('cancel') +
           '","quality":"best","crop_thumb":false,"info":{"source":"other","url":"u","title":"T","artist":"",'
           '"album":"","year":"","thumbnail":"","duration":0}}}')
    for _ in range(args.runs):
        p = subprocess.Popen([args.app, 'invoke', 'start_download', req], env=env, stdout=subprocess.PIPE, text=True)
        for line in p.stdout:  # wait for the download to be under way
            if '"percent":' in line and '"stage":"downloading"' in line:
                break
        group = [int(t) for t in os.listdir('/proc') if t.isdigit() and os.path.exists(f'/proc/{t}/cmdline')
                 and 'yt-dlp' in open(f'/proc/{t}/cmdline').read().replace('\0', ' ') and slow in open(f'/proc/{t}/cmdline').read()]
        start = time.monotonic()
        p.send_signal(signal.SIGINT)
        while any(alive(g) for g in group):
            time.sleep(0.002)
        cancels.append(time.monotonic() - start)
        p.stdout.read()
        p.wait()

    med = statistics.median
    print(f'Measured {time.strftime("%Y-%m-%d")}, {os.cpu_count()} cores; a 120 s tone (Vorbis) with a 1280x720 PNG thumbnail.')
    print()
    print('| | min (s) | median (s) |')
    print('|---|---|---|')
    print(f'| `tunelift get`, one track | {min(ours):.2f} | {med(ours):.2f} |')
    print(f'| `start_download` with the track\'s info, as the window sends it | {min(with_info):.2f} | {med(with_info):.2f} |')
    print(f'| yt-dlp directly, same options | {min(direct):.2f} | {med(direct):.2f} |')
    print(f'| four jobs, `--parallel 4` | {min(parallel):.2f} | {med(parallel):.2f} |')
    print(f'| four jobs, `--parallel 1` | {min(serial):.2f} | {med(serial):.2f} |')
    print(f'| cancel to last process gone | {min(cancels) * 1000:.0f} ms | {med(cancels) * 1000:.0f} ms |')
    print()
    print(f'Ratios of medians: get / yt-dlp {med(ours) / med(direct):.2f}; start_download with info / yt-dlp '
          f'{med(with_info) / med(direct):.2f}; parallel / in a row {med(parallel) / med(serial):.2f}.')
    goal('`tunelift get` over yt-dlp alone, medians', med(ours), med(direct), 1.10, 's')
    server.shutdown()
    shutil.rmtree(media, ignore_errors=True)
    shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    main()
