import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type * as BridgeModule from '.';

type Bridge = typeof BridgeModule;

/** Fake host handler; `reply` decides the answer to each posted message. */
function installHost(reply: (msg: { cmd?: string; host?: string; args: unknown }) => Promise<unknown>) {
  const postMessage = vi.fn((text: string) => reply(JSON.parse(text)));
  window.webkit = { messageHandlers: { tunelift: { postMessage } } };
  return postMessage;
}

/** Fresh copy of the module, so "ready" bookkeeping starts over. */
async function loadBridge(): Promise<Bridge> {
  vi.resetModules();
  return import('.');
}

const flushMicrotasks = () => new Promise<void>((r) => setTimeout(r, 0));

function hostOps(post: ReturnType<typeof installHost>) {
  return post.mock.calls.map(([text]) => JSON.parse(text)).filter((m) => 'host' in m);
}

beforeEach(() => {
  delete window.webkit;
  delete window.__tunelift_emit;
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('invoke', () => {
  it('posts {cmd, args} as text and resolves with the parsed reply, keeping key order', async () => {
    const post = installHost(async () => '{"zeta":1,"alpha":{"b":2,"a":[3]},"mid":null}');
    const { invoke } = await loadBridge();

    const value = (await invoke('fetch_info', { url: 'u' })) as unknown as Record<string, unknown>;

    expect(post).toHaveBeenCalledWith('{"cmd":"fetch_info","args":{"url":"u"}}');
    expect(value).toEqual({ zeta: 1, alpha: { b: 2, a: [3] }, mid: null });
    expect(Object.keys(value)).toEqual(['zeta', 'alpha', 'mid']);
    expect(Object.keys(value.alpha as object)).toEqual(['b', 'a']);
  });

  it('sends empty args by default and resolves a "null" reply with null', async () => {
    const post = installHost(async () => 'null');
    const { invoke } = await loadBridge();

    await expect(invoke('show_main')).resolves.toBeNull();
    expect(post).toHaveBeenCalledWith('{"cmd":"show_main","args":{}}');
  });

  it.each([
    ['an Error', new Error('@ytdlp_failed|exit 1')],
    ['a plain string', '@ytdlp_failed|exit 1'],
  ])('rejects with the failure text string when the host rejects with %s', async (_, failure) => {
    installHost(() => Promise.reject(failure));
    const { invoke } = await loadBridge();

    const err = await invoke('show_main').catch((e: unknown) => e);
    expect(err).toBe('@ytdlp_failed|exit 1');
  });

  it('rejects with "@no_deskhost" outside the desktop host', async () => {
    const { invoke, hostOp, isDeskHost } = await loadBridge();

    expect(isDeskHost()).toBe(false);
    await expect(invoke('check_tools')).rejects.toBe('@no_deskhost');
    await expect(hostOp('ready')).rejects.toBe('@no_deskhost');
  });
});

describe('the command table', () => {
  it('refuses a misspelt command or argument key at compile time', async () => {
    installHost(async () => 'null');
    const { invoke } = await loadBridge();
    // @ts-expect-error: no such command
    await invoke('fetch_infos', { url: 'u' });
    // @ts-expect-error: fetch_info takes "url"
    await invoke('fetch_info', { link: 'u' });
    // @ts-expect-error: show_main takes no arguments
    await invoke('show_main', { url: 'u' });
    // @ts-expect-error: start_download's request lacks its keys
    await invoke('start_download', { req: { id: 'x' } });
  });
});

describe('hostOp', () => {
  it('posts {host, args} as text', async () => {
    const post = installHost(async () => undefined);
    const { hostOp, isDeskHost } = await loadBridge();

    expect(isDeskHost()).toBe(true);
    await hostOp('set_close_guard', { ask: true });
    expect(post).toHaveBeenCalledWith('{"host":"set_close_guard","args":{"ask":true}}');
  });

  it('refuses a misspelt operation or argument key at compile time', async () => {
    installHost(async () => 'null');
    const { hostOp } = await loadBridge();
    // @ts-expect-error: no such operation
    await hostOp('minimise');
    // @ts-expect-error: set_close_guard takes "ask"
    await hostOp('set_close_guard', { on: true });
    // @ts-expect-error: minimize takes no arguments
    await hostOp('minimize', { a: 1 });
  });

  it('typed operations parse their answers and pass refusals on as text', async () => {
    installHost(async (m) => {
      if (m.host === 'app_version') return '"1.4.2"';
      if (m.host === 'pick_folder') return 'null';
      throw new Error('only http and https addresses are opened');
    });
    const { appVersion, pickFolder, openUrl } = await loadBridge();
    await expect(appVersion()).resolves.toBe('1.4.2');
    await expect(pickFolder('/home/u', 'Choose')).resolves.toBeNull();
    await expect(openUrl('file:///etc/passwd')).rejects.toBe('only http and https addresses are opened');
  });
});

describe('listen', () => {
  it('delivers parsed payloads of its event until unlistened', async () => {
    installHost(async () => undefined);
    const { listen } = await loadBridge();
    const progress = vi.fn();
    const other = vi.fn();

    const stop = listen('download-progress', progress);
    listen('tool-progress', other);
    window.__tunelift_emit!('download-progress', '{"b":1,"a":2}');
    stop();
    window.__tunelift_emit!('download-progress', '{"b":3}');

    expect(progress).toHaveBeenCalledTimes(1);
    expect(Object.keys(progress.mock.calls[0]![0])).toEqual(['b', 'a']);
    expect(other).not.toHaveBeenCalled();
  });

  it('keeps the same callback registered twice as two separate listeners', async () => {
    installHost(async () => undefined);
    const { listen } = await loadBridge();
    const cb = vi.fn();

    const stopFirst = listen('download-progress', cb);
    listen('download-progress', cb);
    stopFirst();
    window.__tunelift_emit!('download-progress', '1');

    expect(cb).toHaveBeenCalledTimes(1);
  });

  it('sends "ready" once, after the listeners of the first tick are in place', async () => {
    const post = installHost(async () => undefined);
    const { listen } = await loadBridge();
    const order: string[] = [];
    post.mockImplementation(async (text: string) => {
      // When the host gets "ready" it flushes the events it held back.
      if (JSON.parse(text).host === 'ready') {
        window.__tunelift_emit!('download-progress', '"held-a"');
        window.__tunelift_emit!('tool-progress', '"held-b"');
      }
    });

    expect(hostOps(post)).toEqual([]);
    listen('download-progress', (p) => order.push(p as unknown as string));
    listen('tool-progress', (p) => order.push(p as unknown as string));
    expect(hostOps(post)).toEqual([]); // deferred to a microtask
    await flushMicrotasks();
    listen('window-resized', () => {});
    await flushMicrotasks();

    expect(hostOps(post)).toEqual([{ host: 'ready', args: {} }]);
    expect(order).toEqual(['held-a', 'held-b']);
  });

  it('does nothing outside the desktop host', async () => {
    const { listen } = await loadBridge();
    const cb = vi.fn();

    const stop = listen('download-progress', cb);
    await flushMicrotasks();
    window.__tunelift_emit!('download-progress', '1');
    stop();

    expect(cb).not.toHaveBeenCalled();
  });

  it('keeps delivering to other listeners when one throws', async () => {
    installHost(async () => undefined);
    const { listen } = await loadBridge();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const before = vi.fn();
    const after = vi.fn();

    listen('download-progress', before);
    listen('download-progress', () => {
      throw new Error('boom');
    });
    listen('download-progress', after);
    window.__tunelift_emit!('download-progress', '{"n":1}');

    expect(before).toHaveBeenCalledWith({ n: 1 });
    expect(after).toHaveBeenCalledWith({ n: 1 });
    expect(error).toHaveBeenCalled();
  });
});
