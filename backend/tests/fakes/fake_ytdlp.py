"""A fake yt-dlp for the download tests. Metadata lookups (-J) fail (or hang, see below). Downloads follow a plan: a JSON list of runs in the file named by
FAKE_YTDLP_PLAN, taken in order (the last one repeats), and appends each run's arguments as one JSON
line to FAKE_YTDLP_PLAN + ".log". A run may have:
  progress: lines to print on standard output      stderr: text for standard error
  write: file names to create in the output folder ("%(ext)s" style names are not needed: a name
         without a folder goes beside the "-o" template; "{stem}" is the template's stem)
  copy: a real file to copy as "{stem}.mp3"          exit: the exit code (default 0)
  sleep: seconds to wait after the progress lines
  remove: paths to delete (a folder with everything in it) after writing, as a user might
  block: paths to replace by a plain file after writing, so that no folder can be made there
  hang: true to sleep until killed, after starting a grandchild that does the same and whose pid
        goes to FAKE_YTDLP_PLAN + ".pids" (a lookup given this run hangs the same way)
  info: the video's metadata as yt-dlp's JSON has it ({"title": ..., "uploader": ...}); its title
        names the file where the "-o" template asks for yt-dlp's title, and with --write-info-json
        it is written, before the progress lines, to the "-o infojson:" template + ".info.json"
  pace: seconds to wait before each progress line (output that dribbles in)
  signal: a signal number to kill itself with after its progress lines (a crash)
  plan_from_link: a folder; the run follows instead the plan in that folder named after the link's
         text after its last "/" or "=" plus ".json" (its own ".log" and ".pids" beside it), so that
         jobs running at once each follow a plan of their own
It stands in for what real yt-dlp does on demand that no real server can make it do (a 403, a hang).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

args = sys.argv[1:]


def next_run(plan_path):
    """Logs this call beside the plan and takes the plan's run for it (the last one repeats)."""
    with open(plan_path + '.log', 'a') as log:
        log.write(json.dumps(args) + '\n')
    with open(plan_path + '.log') as log:
        run_index = sum(1 for _ in log) - 1
    plan = json.load(open(plan_path))
    return plan[min(run_index, len(plan) - 1)]


plan_path = os.environ['FAKE_YTDLP_PLAN']
run = next_run(plan_path)
if 'plan_from_link' in run:
    link = args[args.index('--') + 1] if '--' in args else args[-1]
    plan_path = os.path.join(run['plan_from_link'], re.split('[/=]', link)[-1] + '.json')
    run = next_run(plan_path)



def hang():
    child = subprocess.Popen(['/bin/sleep', '600'])
    with open(plan_path + '.pids', 'a') as pids:
        pids.write(f'{os.getpid()} {child.pid}\n')
    time.sleep(600)


if '-o' not in args:
    # A metadata lookup (-J): this fake has no answer for it, or hangs when the run says so.
    if run.get('hang'):
        hang()
    sys.stderr.write('ERROR: [fake] no metadata here\n')
    sys.exit(1)
template = args[args.index('-o') + 1]
folder, name = template.rsplit('/', 1)
folder = folder.replace('%%', '%')
info = run.get('info')
title = info.get('title', 'Fake title').replace('/', '_') if info is not None else 'Fake title'
stem = name.replace('.%(ext)s', '').replace('%(title).100B', title)
if info is not None and '--write-info-json' in args:
    for i, a in enumerate(args[:-1]):
        if a == '-o' and args[i + 1].startswith('infojson:'):
            with open(args[i + 1][len('infojson:'):].replace('%%', '%') + '.info.json', 'w') as f:
                json.dump(info, f)

for line in run.get('progress', []):
    time.sleep(run.get('pace', 0))
    print(line, flush=True)
if 'signal' in run:
    os.kill(os.getpid(), run['signal'])
time.sleep(run.get('sleep', 0))
for file_name in run.get('write', []):
    with open(os.path.join(folder, file_name.replace('{stem}', stem)), 'w') as f:
        f.write('audio')
    time.sleep(0.02)  # distinct modification times
if 'copy' in run:
    shutil.copyfile(run['copy'], os.path.join(folder, stem + '.mp3'))
for path in run.get('remove', []) + run.get('block', []):
    shutil.rmtree(path, ignore_errors=True)
    if os.path.lexists(path):
        os.remove(path)
for path in run.get('block', []):
    with open(path, 'w') as f:
        f.write('in the way')
if run.get('stderr'):
    sys.stderr.write(run['stderr'])
    sys.stderr.flush()
if run.get('hang'):
    hang()
sys.exit(run.get('exit', 0))
