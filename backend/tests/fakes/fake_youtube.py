"""A fake yt-dlp standing in for yt-dlp against YouTube, which tests cannot reach. It answers as
YouTube would for one recording case: the JSON object (a case of recording_cases/*.json) in the
file named by FAKE_YOUTUBE_CASE. Each call's arguments go as one JSON line to FAKE_YOUTUBE_CASE +
".log"; then it waits FAKE_YOUTUBE_DELAY seconds (default 0; yt-dlp's start-up in a benchmark).
The target is the argument after "--", else the last argument. It answers:
  -J --flat-playlist on a music.youtube.com/search link: the case's "music" entries as yt-dlp's
      flat listing of the YouTube Music song search (id, music watch link, title);
  -J --flat-playlist on "ytsearchN:words": the case's "search" entries (the first N) as yt-dlp's
      flat YouTube entries, with only the fields the case gives;
      both honour --playlist-end N and --playlist-items A-B;
  -J on a watch link: the case's videos[id], with id, webpage_url and extractor added;
  -o TEMPLATE (a download of a watch link): copies FAKE_YOUTUBE_MP3 to the template's folder as
      STEM.mp3, prints one progress line and appends the id to FAKE_YOUTUBE_CASE + ".downloaded".
  --version: a version, so that a window's check of its tools finds this one working.
An id the case does not know is "Video unavailable" (exit 1); any other call exits 2.
"""
import json
import os
import re
import shutil
import sys
import time
from urllib.parse import parse_qs, urlsplit

args = sys.argv[1:]
if args == ['--version']:
    print('2099.01.01 (fake)')
    sys.exit(0)
case_path = os.environ['FAKE_YOUTUBE_CASE']
with open(case_path + '.log', 'a', encoding='utf-8') as log:
    log.write(json.dumps(args, ensure_ascii=False) + '\n')
time.sleep(float(os.environ.get('FAKE_YOUTUBE_DELAY') or 0))
with open(case_path, encoding='utf-8') as f:
    case = json.load(f)
dash = args.index('--') if '--' in args else -1
target = args[dash + 1] if 0 <= dash < len(args) - 1 else (args[-1] if args else '')


def option(name):
    """The value after the last `name` in the arguments, or None."""
    values = [args[i + 1] for i in range(len(args) - 1) if args[i] == name]
    return values[-1] if values else None


def limited(entries):
    """The entries --playlist-end N or --playlist-items A-B keep."""
    end, items = option('--playlist-end'), option('--playlist-items')
    if end is not None:
        entries = entries[:int(end)]
    if items is not None:
        first, _, last = items.partition('-')
        entries = entries[int(first or 1) - 1:int(last) if last else None]
    return entries


def playlist(query, entries):
    print(json.dumps({'_type': 'playlist', 'id': query, 'title': query, 'entries': entries}, ensure_ascii=False))
    sys.exit(0)


def video_id(link):
    """The id of a www.youtube.com or music.youtube.com watch link the case knows; else fails as yt-dlp does."""
    m = re.match(r'https://(?:www|music)\.youtube\.com/watch\?v=([A-Za-z0-9_-]{11})(?:&|$)', link)
    vid = m.group(1) if m else link
    if vid not in case['videos']:
        sys.stderr.write(f'ERROR: [youtube] {vid}: Video unavailable\n')
        sys.exit(1)
    return vid


if '-J' in args and '--flat-playlist' in args:
    if 'music.youtube.com/search' in target:
        query = parse_qs(urlsplit(target).query).get('q', [''])[0]
        entries = [dict({'_type': 'url', 'ie_key': 'Youtube', 'id': e['id'],
                         'url': 'https://music.youtube.com/watch?v=' + e['id']},
                        **({'title': e['title']} if 'title' in e else {})) for e in case['music']]
        playlist(query, limited(entries))
    m = re.match(r'ytsearch(\d*):(.*)', target, re.S)
    if m:
        entries = [dict({'_type': 'url', 'ie_key': 'Youtube', 'id': e['id'],
                         'url': 'https://www.youtube.com/watch?v=' + e['id']},
                        **{k: v for k, v in e.items() if k != 'id'}) for e in case['search']]
        playlist(m.group(2), limited(entries[:int(m.group(1) or 1)]))
elif '-J' in args:
    vid = video_id(target)
    answer = dict(case['videos'][vid], id=vid, webpage_url='https://www.youtube.com/watch?v=' + vid,
                  extractor='youtube')
    print(json.dumps(answer, ensure_ascii=False))
    sys.exit(0)
elif '-o' in args:
    vid = video_id(target)
    # The output template is the -o without a "type:" prefix (not "infojson:..."): FOLDER/STEM.%(ext)s.
    template = next(args[i + 1] for i in range(len(args) - 1)
                    if args[i] == '-o' and not re.match(r'[a-z_]+:', args[i + 1]))
    folder, name = template.rsplit('/', 1)
    stem = name.replace('.%(ext)s', '')
    shutil.copyfile(os.environ['FAKE_YOUTUBE_MP3'], os.path.join(folder.replace('%%', '%'), stem + '.mp3'))
    print('[PROG]100.0%|1.00MiB/s|00:00', flush=True)
    with open(case_path + '.downloaded', 'a', encoding='utf-8') as done:
        done.write(vid + '\n')
    sys.exit(0)
sys.stderr.write('ERROR: fake: unexpected call\n')
sys.exit(2)
