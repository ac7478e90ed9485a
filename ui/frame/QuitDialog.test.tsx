import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import en from '../i18n/en.json';
import vi_ from '../i18n/vi.json';
import { loadUnfinished, UNFINISHED_KEY } from '../stores/unfinishedLinks';
import { queue } from '../stores/queueActions';
import { useQueueStore, type QueueItem } from '../stores/useQueueStore';
import { DEFAULT_SETTINGS, useSettingsStore } from '../settings/useSettingsStore';
import { queueItem } from '../test/queueItem';
import { QuitDialog, quitTitle } from './QuitDialog';

/** A desktop host that answers every call with null and remembers the host operations asked of it. */
function fakeHost() {
  const postMessage = vi.fn(async (_text: string) => 'null');
  window.webkit = { messageHandlers: { tunelift: { postMessage } } };
  return {
    ops: () =>
      postMessage.mock.calls
        .map(([text]) => JSON.parse(text) as { host?: string; args: unknown })
        .filter((m) => m.host !== undefined && m.host !== 'ready')
        .map((m) => [m.host, m.args]),
  };
}

/** Items given oldest first; the store keeps them newest first. */
function setQueue(...items: QueueItem[]) {
  useQueueStore.setState({
    order: items.map((x) => x.id).reverse(),
    byId: Object.fromEntries(items.map((x) => [x.id, x])),
    jobs: {},
  });
}

const askToClose = () => act(() => window.__tunelift_emit!('close-requested', 'null'));
const settle = () => act(() => vi.advanceTimersByTimeAsync(300));
const guardOps = (ops: unknown[][]) => ops.filter(([name]) => name === 'set_close_guard').map(([, args]) => args);

let host: ReturnType<typeof fakeHost>;

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  host = fakeHost();
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'en', parallel: 1 } });
  useQueueStore.setState({ order: [], byId: {}, jobs: {} });
});

afterEach(() => {
  cleanup();
  delete window.webkit;
  vi.useRealTimers();
});

describe('the close guard', () => {
  it('tells the host at once, then only when the queue goes between nothing and something to finish', async () => {
    render(<QuitDialog />);
    await settle();
    expect(guardOps(host.ops())).toEqual([{ ask: false }]);

    const first = queue.add('https://youtu.be/a', null, 'best'); // runs
    queue.add('https://youtu.be/b', null, 'best'); // waits: one slot
    const job = useQueueStore.getState().byId[first]!.jobId!;
    act(() => queue.onEvent({ id: job, stage: 'downloading', percent: 40, speed: '1MiB/s', eta: '00:03', message: '', file: '' }));
    await settle();
    expect(guardOps(host.ops())).toEqual([{ ask: false }, { ask: true }]);

    act(() => queue.stopAll());
    await settle();
    expect(guardOps(host.ops())).toEqual([{ ask: false }, { ask: true }, { ask: false }]);
  });
});

describe('the question on closing', () => {
  it.each([
    [1, 0, '1 download is running'],
    [2, 0, '2 downloads are running'],
    [1, 2, '3 downloads have not finished'],
    [0, 1, '1 download has not finished'],
  ])('names %i running and %i waiting as "%s"', (running, waiting, text) => {
    expect(quitTitle(running, waiting)).toBe(text);
  });

  it('opens on Cancel with its ring; Cancel keeps the queue, stores nothing and lets the host ask again', async () => {
    setQueue(queueItem('a', { stage: 'downloading', percent: 30 }), queueItem('b', { stage: 'downloading' }));
    render(<QuitDialog />);
    await settle();
    const before = guardOps(host.ops()).length;
    askToClose();
    await settle();
    // Answered at once: the page is alive, so a close asked again while the question is open asks again.
    expect(guardOps(host.ops()).slice(before)).toEqual([{ ask: true }]);

    const dialog = screen.getByRole('dialog', { name: '2 downloads are running' });
    expect(dialog.textContent).toContain('Quit and stop them?');
    const cancel = within(dialog).getByRole('button', { name: en['b.cancel'] });
    expect(document.activeElement).toBe(cancel);
    expect(cancel.hasAttribute('data-focus-ring')).toBe(true);

    const told = guardOps(host.ops()).length;
    fireEvent.click(cancel);
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(Object.values(useQueueStore.getState().byId).map((x) => x.stage)).toEqual(['downloading', 'downloading']);
    expect(localStorage.getItem(UNFINISHED_KEY)).toBeNull();
    expect(host.ops().filter(([name]) => name === 'close')).toEqual([]);
    // Said again: a later close asks again, rather than passing as the repeat of an unanswered one.
    expect(guardOps(host.ops()).slice(told)).toEqual([{ ask: true }]);
  });

  it('Quit keeps the unfinished links in their order, then closes for good', async () => {
    setQueue(
      queueItem('old', { stage: 'done', file: '/m/old.mp3' }),
      queueItem('a', { stage: 'converting', quality: '192' }),
      queueItem('b', { stage: 'queued' }),
    );
    render(<QuitDialog />);
    await settle();
    askToClose();
    await settle();

    const dialog = screen.getByRole('dialog', { name: '2 downloads have not finished' });
    fireEvent.click(within(dialog).getByRole('button', { name: en['b.quit'] }));
    await settle();

    expect(loadUnfinished()).toEqual([
      { url: 'https://youtu.be/a', quality: '192', info: null, edited: false },
      { url: 'https://youtu.be/b', quality: 'best', info: null, edited: false },
    ]);
    expect(host.ops().filter(([name]) => name === 'close')).toEqual([['close', { confirmed: true }]]);
  });

  it('closes at once when everything finished before the host asked', async () => {
    setQueue(queueItem('a', { stage: 'done' }));
    render(<QuitDialog />);
    askToClose();
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(host.ops().filter(([name]) => name === 'close')).toEqual([['close', { confirmed: true }]]);
    expect(localStorage.getItem(UNFINISHED_KEY)).toBeNull();
  });

  it('asks in Vietnamese', async () => {
    useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'vi' } });
    setQueue(queueItem('a', { stage: 'downloading' }), queueItem('b', { stage: 'downloading' }));
    render(<QuitDialog />);
    askToClose();
    await settle();

    const dialog = screen.getByRole('dialog', { name: '2 lượt tải đang chạy' });
    expect(dialog.textContent).toContain('Thoát và dừng các lượt tải này?');
    within(dialog).getByRole('button', { name: vi_['b.quit'] });
    within(dialog).getByRole('button', { name: vi_['b.cancel'] });
    expect(quitTitle(1, 2)).toBe('3 lượt tải chưa xong');
  });
});
