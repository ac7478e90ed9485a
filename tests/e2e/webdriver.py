"""A small WebDriver client (plain HTTP, standard library only) for driving the real window through
WebKitWebDriver. It starts the driver, opens a session that launches the app with --automation,
and offers the few calls the window tests need."""
import base64
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request



# The first shown element matching a selector whose accessible name is the given text: its
# aria-label, the element aria-labelledby names, its label, or its own text.
_BY_NAME = """
const [selector, name] = arguments;
const nameOf = (el) => {
  const by = el.getAttribute('aria-labelledby');
  const text = el.getAttribute('aria-label') || (by && document.getElementById(by)?.textContent)
    || el.labels?.[0]?.textContent || el.textContent || '';
  return text.trim();
};
return [...document.querySelectorAll(selector)].find((el) => el.getClientRects().length > 0 && nameOf(el) === name) || null;
"""


class WebDriverError(RuntimeError):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Session:
    def __init__(self, binary, args=(), env=None, log_path=None):
        self.port = free_port()
        self.base = f'http://127.0.0.1:{self.port}'
        self.log = open(log_path, 'w') if log_path else None
        # Found on our own PATH: the app's environment may have a narrower one.
        driver = shutil.which('WebKitWebDriver') or 'WebKitWebDriver'
        self.driver = subprocess.Popen([driver, f'--port={self.port}'],
                                       stdout=self.log or subprocess.DEVNULL,
                                       stderr=subprocess.STDOUT, env=env)
        self._wait_for_driver()
        caps = {'capabilities': {'alwaysMatch': {'webkitgtk:browserOptions': {
            'binary': binary, 'args': ['--automation', *args]}}}}
        self.id = self._call('POST', '/session', caps)['sessionId']

    def _wait_for_driver(self):
        deadline = time.monotonic() + 15
        while True:
            try:
                self._call('GET', '/status')
                return
            except (OSError, WebDriverError):
                if time.monotonic() > deadline:
                    raise WebDriverError('WebKitWebDriver did not start')
                time.sleep(0.1)

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, method=method, data=data,
                                     headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                return json.load(r)['value']
        except urllib.error.HTTPError as e:
            raise WebDriverError(f'{method} {path} -> {e.code} {e.read().decode()[:500]}') from None

    def call(self, method, path, body=None):
        return self._call(method, f'/session/{self.id}{path}', body)

    # --- page -------------------------------------------------------------------------------
    def url(self):
        return self.call('GET', '/url')

    def execute(self, script, *args):
        return self.call('POST', '/execute/sync', {'script': script, 'args': list(args)})

    def execute_async(self, script, *args):
        return self.call('POST', '/execute/async', {'script': script, 'args': list(args)})

    def find(self, css):
        # The reference's key differs between drivers (WebKit's predates the standard's spelling).
        ref = self.call('POST', '/element', {'using': 'css selector', 'value': css})
        return next(iter(ref.values()))

    def text(self, css):
        return self.call('GET', f'/element/{self.find(css)}/text')

    def attribute(self, css, name):
        return self.call('GET', f'/element/{self.find(css)}/attribute/{name}')

    def click(self, css):
        self.call('POST', f'/element/{self.find(css)}/click', {})

    def element(self, script, *args):
        """The reference of the element a script returns, or None when it returns none."""
        ref = self.execute(script, *args)
        return next(iter(ref.values())) if ref else None

    def by_name(self, selector, name):
        """The reference of the shown element matching `selector` named `name`, as a user sees it; or None."""
        return self.element(_BY_NAME, selector, name)

    def click_element(self, ref):
        self.call('POST', f'/element/{ref}/click', {})

    def type_into(self, ref, text):
        """Types `text` into the element key by key, as the keyboard would."""
        self.call('POST', f'/element/{ref}/value', {'text': text})

    def clear_by_keys(self, ref):
        """Empties a text field as a person does: select all (Control+A), then Backspace."""
        self.type_into(ref, '\uE009a\uE009\uE003')

    def property_of(self, ref, name):
        """A DOM property of the element, e.g. the current `value` of a field."""
        return self.call('GET', f'/element/{ref}/property/{name}')

    def screenshot(self, path):
        png = base64.b64decode(self.call('GET', '/screenshot'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(png)
        return png

    def wait_for(self, probe, timeout=15, interval=0.1):
        """Polls `probe()` until it returns a truthy value; returns it, or the last value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = probe()
            except WebDriverError:
                value = None
            if value or time.monotonic() > deadline:
                return value
            time.sleep(interval)

    def close(self):
        try:
            self._call('DELETE', f'/session/{self.id}')
        except (OSError, WebDriverError):
            pass
        finally:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
            if self.log:
                self.log.close()
