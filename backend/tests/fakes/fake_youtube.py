"""A fake yt-dlp standing in for yt-dlp against YouTube, which tests cannot reach. It answers as
YouTube would for one recording case: the JSON object (a case of recording_cases/*.json) in the
file named by FAKE_YOUTUBE_CASE; or for several tracks at once, when that file holds a list of
such cases: a search answers with the case whose track's title and artist its words hold (none:
empty listings), a watch link with the case whose videos hold its id. Each call (each start)
goes as one JSON line of its arguments to FAKE_YOUTUBE_CASE + ".log", so a test or a benchmark
counts the starts; then it waits FAKE_YOUTUBE_DELAY seconds (default 0; yt-dlp's start-up in a
benchmark). The target is the argument after "--", else the last argument. It answers:
  -J --flat-playlist on a music.youtube.com/search link: the case's "music" entries as yt-dlp's
      flat listing of the YouTube Music song search (id, music watch link, title);
  -J --flat-playlist on "ytsearchN:words": the case's "search" entries (the first N) as yt-dlp's
      flat YouTube entries, with only the fields the case gives;
      both honour --playlist-end N and --playlist-items A-B;
  -J on a watch link: the case's videos[id], with id, webpage_url and extractor added;
  -o TEMPLATE (a download of a watch link): copies FAKE_YOUTUBE_MP3 to the template's folder as
      STEM.mp3, prints one progress line and appends the id to FAKE_YOUTUBE_CASE + ".downloaded".
  -J --flat-playlist on a YouTube playlist link (list=ID): the case's "playlists"[ID] ({"title",
      "total" (optional), "entries": [video ids]}) as yt-dlp's flat listing, each entry with the
      video's title, duration and channel; -o on that link stops at the first entry, as yt-dlp's
      --break-match-filters "!playlist_index" does (exit 101), before anything is downloaded;
  --version: a version, so that a window's check of its tools finds this one working.
An id the case does not know, or lists under "unavailable", is "Video unavailable" (exit 1); any
other call exits 2.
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
    cases = json.load(f)
if isinstance(cases, dict):
    cases = [cases]
dash = args.index('--') if '--' in args else -1
target = args[dash + 1] if 0 <= dash < len(args) - 1 else (args[-1] if args else '')


def case_of_words(words):
    """The one case, or the case whose track's title and artist the search words hold; else none."""
    if len(cases) == 1:
        return cases[0]
    words = words.lower()
    for c in cases:
        track = c.get('track', {})
        if track.get('title', '').lower() in words and track.get('artist', '').lower() in words:
            return c
    return {'music': [], 'search': [], 'videos': {}}


def case_of_video(vid):
    """The case whose videos hold the id (the first case when none does)."""
    return next((c for c in cases if vid in c.get('videos', {})), cases[0])


def listed_playlist(link):
    """The case's playlist that a playlist link names, with its id; else (None, None)."""
    pid = parse_qs(urlsplit(link).query).get('list', [''])[0]
    if 'youtube.com/playlist' not in link or not pid:
        return None, None
    for c in cases:
        if pid in c.get('playlists', {}):
            return pid, c
    return pid, None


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
    """The id of a www.youtube.com or music.youtube.com watch link a case knows, and that case; else
    fails as yt-dlp does."""
    m = re.match(r'https://(?:www|music)\.youtube\.com/watch\?v=([A-Za-z0-9_-]{11})(?:&|$)', link)
    vid = m.group(1) if m else link
    case = case_of_video(vid)
    if vid not in case['videos'] or vid in case.get('unavailable', []):
        sys.stderr.write(f'ERROR: [youtube] {vid}: Video unavailable\n')
        sys.exit(1)
    return vid, case


pid, owner = listed_playlist(target)
if pid is not None and owner is None:
    sys.stderr.write(f'ERROR: [youtube:tab] {pid}: The playlist does not exist.\n')
    sys.exit(1)
if '-J' in args and '--flat-playlist' in args:
    if owner is not None:
        listed = owner['playlists'][pid]
        entries = [{'_type': 'url', 'ie_key': 'Youtube', 'id': vid, 'url': 'https://www.youtube.com/watch?v=' + vid,
                    'title': owner['videos'][vid]['title'], 'duration': owner['videos'][vid].get('duration'),
                    'channel': owner['videos'][vid].get('channel')} for vid in listed['entries']]
        answer = {'_type': 'playlist', 'id': pid, 'title': listed['title'], 'entries': limited(entries)}
        if 'total' in listed:
            answer['playlist_count'] = listed['total']
        print(json.dumps(answer, ensure_ascii=False))
        sys.exit(0)
    if 'music.youtube.com/search' in target:
        query = parse_qs(urlsplit(target).query).get('q', [''])[0]
        case = case_of_words(query)
        entries = [dict({'_type': 'url', 'ie_key': 'Youtube', 'id': e['id'],
                         'url': 'https://music.youtube.com/watch?v=' + e['id']},
                        **({'title': e['title']} if 'title' in e else {})) for e in case['music']]
        playlist(query, limited(entries))
    m = re.match(r'ytsearch(\d*):(.*)', target, re.S)
    if m:
        case = case_of_words(m.group(2))
        entries = [dict({'_type': 'url', 'ie_key': 'Youtube', 'id': e['id'],
                         'url': 'https://www.youtube.com/watch?v=' + e['id']},
                        **{k: v for k, v in e.items() if k != 'id'}) for e in case['search']]
        playlist(m.group(2), limited(entries[:int(m.group(1) or 1)]))
elif '-J' in args:
    vid, case = video_id(target)
    answer = dict(case['videos'][vid], id=vid, webpage_url='https://www.youtube.com/watch?v=' + vid,
                  extractor='youtube')
    print(json.dumps(answer, ensure_ascii=False))
    sys.exit(0)
elif '-o' in args and owner is not None:
    sys.exit(101)
elif '-o' in args:
    vid, case = video_id(target)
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
