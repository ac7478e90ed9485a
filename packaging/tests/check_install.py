#!/usr/bin/env python3
"""Installs the build's "app" component under /usr in a scratch DESTDIR and checks what a desktop
reads from it: the desktop entry and the metainfo pass their validators, the icons are PNGs of the
size their folder says, and each screenshot the metainfo names is a picture the window tests save;
and what Debian reads: the copyright file names every npm package the interface bundles, and the
changelog's newest entry is the package's version."""

import argparse
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

APP_ID = 'org.tunelift.Tunelift'
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
SCREENSHOT_BASE = 'https://tunelift.org/screenshots/'

failures = []


def check(ok, what):
    print(('ok   ' if ok else 'FAIL ') + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def run(cmd, **kw):
    proc = subprocess.run(cmd, capture_output=True, text=True, **kw)
    out = (proc.stdout + proc.stderr).strip()
    print('$ ' + ' '.join(str(c) for c in cmd) + ('\n' + out if out else ''), flush=True)
    return proc.returncode, out


def png_size(path):
    data = path.read_bytes()[:24]
    if len(data) < 24 or data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        return None
    return int.from_bytes(data[16:20], 'big'), int.from_bytes(data[20:24], 'big')


def expected_files():
    files = {
        'bin/tunelift',
        f'share/applications/{APP_ID}.desktop',
        f'share/metainfo/{APP_ID}.metainfo.xml',
        f'share/icons/hicolor/scalable/apps/{APP_ID}.svg',
    }
    files |= {f'share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png' for n in ICON_SIZES}
    files |= {'share/doc/tunelift/copyright', 'share/doc/tunelift/changelog.Debian.gz', 'share/man/man1/tunelift.1.gz'}
    return files


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', required=True, type=Path)
    ap.add_argument('--destdir', required=True, type=Path)
    ap.add_argument('--version', required=True)
    ap.add_argument('--deb-version', required=True)
    ap.add_argument('--sources', required=True, type=Path)
    ap.add_argument('--bundled', required=True, type=Path, help="the interface build's list of bundled npm packages")
    args = ap.parse_args()

    shutil.rmtree(args.destdir, ignore_errors=True)
    rc, _ = run(['cmake', '--install', str(args.build), '--prefix', '/usr', '--component', 'app'],
                env={**os.environ, 'DESTDIR': str(args.destdir)})
    if not check(rc == 0, 'cmake --install of the app component'):
        return 1
    usr = args.destdir / 'usr'

    # Exactly what a user needs, nothing from tests, benches or libraries.
    installed = {str(p.relative_to(usr)) for p in usr.rglob('*') if not p.is_dir()}
    check(installed == expected_files(),
          'installed files are exactly the program, desktop entry, metainfo, icons, copyright, changelog and manual page'
          + (f' (extra: {sorted(installed - expected_files())}, missing: {sorted(expected_files() - installed)})'
             if installed != expected_files() else ''))

    program = usr / 'bin/tunelift'
    check(os.access(program, os.X_OK), 'bin/tunelift is executable')
    rc, out = run([str(program), '--version'])
    check(rc == 0 and args.version in out.split(), f'installed tunelift --version prints {args.version}')

    desktop = usr / f'share/applications/{APP_ID}.desktop'
    rc, out = run(['desktop-file-validate', str(desktop)])
    # Its exit status says only whether there were errors: warnings count as failures here too.
    check(rc == 0 and not re.search(r': (error|warning): ', out), 'desktop-file-validate accepts the desktop entry')
    entry = dict(line.split('=', 1) for line in desktop.read_text().splitlines() if '=' in line)
    check(entry.get('Exec', '').split()[0] == 'tunelift', 'the desktop entry runs tunelift from PATH')
    check(entry.get('Icon') == APP_ID, f'the desktop entry names the icon {APP_ID}')

    metainfo = usr / f'share/metainfo/{APP_ID}.metainfo.xml'
    # --strict fails on anything above pedantic (infos included), plain validate on warnings.
    rc, _ = run(['appstreamcli', 'validate', '--no-net', '--strict', str(metainfo)])
    check(rc == 0, 'appstreamcli validate --strict accepts the metainfo')
    # The tree as installed: the metainfo with the desktop entry it launches.
    rc, _ = run(['appstreamcli', 'validate-tree', '--no-net', str(args.destdir)])
    check(rc == 0, 'appstreamcli validate-tree accepts the installed tree')

    root = ET.parse(metainfo).getroot()
    check(root.findtext('id') == APP_ID, f'the metainfo id is {APP_ID}')
    check(root.findtext("launchable[@type='desktop-id']") == desktop.name, 'the metainfo launches the desktop entry')
    check(root.findtext('provides/binary') == 'tunelift', 'the metainfo provides the binary tunelift')
    releases = [r.get('version') for r in root.iter('release')]
    check(releases[:1] == [args.version], f'the newest release in the metainfo is {args.version}, the project version')

    check(root.findtext('project_license') == 'GPL-3.0-or-later', 'the metainfo gives the licence GPL-3.0-or-later')

    # The copyright file: machine-readable, Tunelift's own licence for everything not listed
    # otherwise, and a paragraph for each package the interface's bundle holds.
    copyright_text = (usr / 'share/doc/tunelift/copyright').read_text()
    paragraphs = [p for p in copyright_text.split('\n\n') if p.strip()]
    check(paragraphs[0].startswith('Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'),
          'the copyright file is in the machine-readable format')
    check('Files: *\nCopyright: ' in copyright_text and '\nLicense: GPL-3+\n' in copyright_text,
          "the copyright file gives Tunelift's own files the licence GPL-3+")
    bundled = json.loads(args.bundled.read_text())
    check(len(bundled) > 0, 'the interface bundles npm packages')
    for pkg in bundled:
        check(f"Comment: {pkg['name']} {pkg['version']}, bundled" in copyright_text,
              f"the copyright file lists {pkg['name']} {pkg['version']}")
    short_names = {n for p in paragraphs if p.startswith('Files:')
                   for n in re.search(r'^License: (.+)$', p, re.M).group(1).split(' and ')}
    standalone = {p.split('\n', 1)[0][len('License: '):] for p in paragraphs if p.startswith('License: ')}
    check(short_names <= standalone, f'every licence the copyright file names has its text ({sorted(short_names - standalone)} missing)')

    changelog = gzip.decompress((usr / 'share/doc/tunelift/changelog.Debian.gz').read_bytes()).decode()
    check(changelog.startswith(f'tunelift ({args.deb_version}) '), f"the changelog's newest entry is {args.deb_version}")

    # The manual page: man reads it without a warning, and it describes every sub-command and option
    # the program's own help lists.
    page = usr / 'share/man/man1/tunelift.1.gz'
    man = subprocess.run(['man', '--warnings', '-E', 'UTF-8', '-l', str(page)], capture_output=True, text=True,
                         env={**os.environ, 'MANWIDTH': '80', 'PAGER': 'cat'})
    check(man.returncode == 0 and not man.stderr.strip(),
          'man reads the manual page without a warning' + (f': {man.stderr.strip()}' if man.stderr.strip() else ''))
    roff = gzip.decompress(page.read_bytes()).decode().replace('\\-', '-').replace('\\fR', '').replace('\\fP', '')
    helps = [run([str(program), *sub, '--help'])[1] for sub in ([], ['get'], ['tools'], ['invoke'], ['paths'])]
    listed = {w for text in helps for w in re.findall(r'(?<![\w-])(--[a-z][a-z0-9-]+|check-update)\b', text)}
    listed |= {m for m in re.findall(r'^\s+tunelift (\w+)', helps[0], re.M)}
    missing = sorted(w for w in listed if w not in roff)
    check(len(listed) > 10 and not missing, f'the manual page names every sub-command and option of --help (missing: {missing})')

    for n in ICON_SIZES:
        png = usr / f'share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png'
        check(png.is_file() and png_size(png) == (n, n), f'{n}x{n} icon is a {n}x{n} PNG')
    svg = usr / f'share/icons/hicolor/scalable/apps/{APP_ID}.svg'
    check(svg.is_file() and svg.read_bytes() == (args.sources / 'ui/assets/app-icon.svg').read_bytes(),
          'the scalable icon is ui/assets/app-icon.svg')

    # The screenshots are the pictures the window tests save under artifacts/e2e, published by name.
    e2e = [p.read_text() for p in sorted((args.sources / 'tests/e2e').glob('*.py'))]
    images = [i.text.strip() for i in root.iter('image')]
    check(len(images) > 0, 'the metainfo has screenshots')
    for url in images:
        name = url[len(SCREENSHOT_BASE):] if url.startswith(SCREENSHOT_BASE) else ''
        saved = bool(name) and any(f"'{name}'" in text or f'"{name}"' in text for text in e2e)
        check(saved, f'screenshot {url} is a picture some tests/e2e/*.py saves')

    if failures:
        print(f'\n{len(failures)} check(s) failed', file=sys.stderr)
        return 1
    shutil.rmtree(args.destdir, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
