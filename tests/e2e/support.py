"""Shared set-up of the window tests: private XDG folders, fake tools, the app binary."""
import os
import shutil
import stat
import tempfile
from http.server import BaseHTTPRequestHandler

BINARY = os.environ.get('TUNELIFT_BINARY', os.path.join(os.path.dirname(__file__), '../../build/dev/tunelift'))
ARTIFACTS = os.environ.get('TUNELIFT_ARTIFACTS', os.path.join(os.path.dirname(__file__), '../../artifacts/e2e'))


class Sandbox:
    """A temporary home with its own XDG folders; `env` is the environment to run the app in."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix='tunelift-e2e-')
        self.data = os.path.join(self.root, 'data')
        self.tools = os.path.join(self.data, 'org.tunelift.Tunelift', 'bin')
        self.work = os.path.join(self.data, 'org.tunelift.Tunelift', 'tmp')
        self.path_bin = os.path.join(self.root, 'path-bin')
        os.makedirs(self.path_bin)
        self.env = dict(os.environ,
                        HOME=os.path.join(self.root, 'home'),
                        XDG_DATA_HOME=self.data,
                        XDG_CONFIG_HOME=os.path.join(self.root, 'config'),
                        XDG_CACHE_HOME=os.path.join(self.root, 'cache'),
                        # Only our fakes: no system-wide tool is found by chance.
                        PATH=self.path_bin,
                        TUNELIFT_TRACE_STARTUP='1')

    def fake_tool(self, name, script, folder=None):
        """Writes a fake tool (a shell script) into the tools folder or `folder`."""
        folder = folder or self.tools
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, 'w') as f:
            f.write('#!/bin/sh\n' + script + '\n')
        os.chmod(path, stat.S_IRWXU)
        return path

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class QuietHandler(BaseHTTPRequestHandler):
    """A request handler for the loopback servers of the tests: whole answers, no log lines."""

    def send(self, status, kind, body):
        self.send_response(status)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def shoot(session, name):
    """Saves a picture of the window to the artifacts, once the page's entrance animations are over
    and two frames later, so that it matches the DOM."""
    session.execute_async('const done = arguments[0];'
                          'const finite = document.getAnimations().filter((a) => a.effect.getComputedTiming().endTime !== Infinity);'
                          'Promise.all(finite.map((a) => a.finished)).catch(() => null)'
                          '.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));')
    session.screenshot(os.path.join(ARTIFACTS, name))
