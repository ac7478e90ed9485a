import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastStack } from '../../feedback/ToastStack';
import { useToastStore } from '../../feedback/useToastStore';
import en from '../../i18n/en.json';
import { queue } from '../../stores/queueActions';
import { useQueueStore, type QueueItem } from '../../stores/useQueueStore';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { Cover } from '../../kit/Cover';
import type * as CoverModule from '../../kit/Cover';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../../test/fakeBackend';
import { QueueSection } from './QueueSection';
import { queueItem as item } from '../../test/queueItem';
import { resetStores } from '../../test/resetStores';

// Every row draws one cover: its calls tell which rows were drawn again.
vi.mock('../../kit/Cover', async (importOriginal) => {
  const real = await importOriginal<typeof CoverModule>();
  return { Cover: vi.fn(real.Cover) };
});

let backend: FakeBackend;


/** The list as given, newest first. */
function setQueue(...list: QueueItem[]) {
  useQueueStore.setState({
    order: list.map((x) => x.id),
    byId: Object.fromEntries(list.map((x) => [x.id, x])),
    jobs: {},
  });
}

const stages = () => {
  const { order, byId } = useQueueStore.getState();
  return order.map((id) => `${id}:${byId[id]!.stage}`);
};
const rows = () => [...document.querySelectorAll<HTMLElement>('.queue-row')];
const rowTitles = () => rows().map((r) => r.querySelector('.queue-row__title')!.textContent);
const rowButtons = (row: HTMLElement) => within(row).queryAllByRole('button').map((b) => b.getAttribute('aria-label'));
const toastTexts = () => useToastStore.getState().toasts.map((x) => x.text);
const fromLine = (row: HTMLElement) => row.querySelector('.queue-row__from-text')?.textContent ?? null;

/** Records the host operations the page asks for ({host, args}), on top of the fake backend. */
function recordHostOps(answer: (op: { host: string; args: unknown }) => unknown = () => null) {
  const handler = window.webkit!.messageHandlers!.tunelift!;
  const post = handler.postMessage;
  const ops: { host: string; args: unknown }[] = [];
  handler.postMessage = async (text: string) => {
    const message = JSON.parse(text) as { host?: string; args: unknown };
    if (message.host === undefined) return post(text);
    const op = { host: message.host, args: message.args };
    ops.push(op);
    return answer(op);
  };
  return ops;
}
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

function renderQueue() {
  return render(
    <>
      <QueueSection />
      <ToastStack />
    </>,
  );
}

beforeEach(() => {
  vi.useFakeTimers();
  backend = installFakeBackend();
  resetStores();
  useSettingsStore.getState().set({ lang: 'en', outDir: '/home/u/Music', parallel: 2 });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeBackend();
});

describe('queue row', () => {
  const artist = { source: 'youtube', url: 'https://youtu.be/s', title: 'Song', artist: 'Artist', album: '', year: '', thumbnail: '', duration: 0 } as const;

  it.each([
    { over: { stage: 'queued' }, status: 'Waiting…', bar: null },
    {
      over: { stage: 'downloading', percent: 42.4, speed: '1.52MiB/s', eta: '00:07' },
      status: '42% · 1.52MiB/s · 00:07 left',
      bar: '42',
    },
    { over: { stage: 'downloading', percent: 0, speed: 'Unknown B/s', eta: 'UNKNOWN', message: '@m_retry' }, status: 'Trying another method…', bar: 'indeterminate' },
    { over: { stage: 'downloading', percent: 0, speed: '', eta: '', message: '' }, status: 'Starting…', bar: 'indeterminate' },
    { over: { stage: 'downloading', percent: 7, speed: 'unknown', eta: '01:10' }, status: '7% · 01:10 left', bar: '7' },
    { over: { stage: 'converting', percent: 100 }, status: en['st.converting'], bar: 'indeterminate' },
    { over: { stage: 'tagging', message: '@m_tagging' }, status: en['e.m_tagging'], bar: 'indeterminate' },
    {
      over: { stage: 'done', info: artist, file: '/home/u/Music/Artist - Song.mp3', message: '@w_skipped' },
      status: 'Artist · Saved Artist - Song.mp3 · already existed, skipped',
      bar: null,
    },
    { over: { stage: 'done', file: 'C:\\Music\\x.mp3' }, status: 'Saved x.mp3', bar: null },
    { over: { stage: 'error', message: '@ytdlp_run|spawn failed' }, status: en['e.ytdlp_run'].replace('{d}', 'spawn failed'), bar: null },
    { over: { stage: 'error', message: 'ERROR: [youtube] x: Video unavailable' }, status: 'ERROR: [youtube] x: Video unavailable', bar: null },
    { over: { stage: 'cancelled', percent: 30 }, status: 'Cancelled', bar: null },
  ] as const)('shows $over.stage as "$status"', ({ over, status, bar }) => {
    setQueue(item('a', over as Partial<QueueItem>));
    renderQueue();
    const row = rows()[0]!;
    expect(row.querySelector('.queue-row__status')!.textContent).toBe(status);
    const progress = within(row).queryByRole('progressbar');
    const shown = progress && (progress.getAttribute('aria-valuenow') ?? 'indeterminate');
    expect(shown).toBe(bar);
    if (progress) expect(progress.getAttribute('aria-label')).toBe(rowTitles()[0]);
  });

  it('tints a failed row and shows its message on several lines', () => {
    setQueue(item('a', { stage: 'error', message: 'first line\nsecond line' }), item('b', { stage: 'done' }));
    renderQueue();
    expect(rows().map((r) => r.classList.contains('queue-row--error'))).toEqual([true, false]);
    expect(rows()[0]!.querySelector('.queue-row__status--error')!.textContent).toBe('first line\nsecond line');
  });

  it('says a tool failure in a sentence and keeps the tool’s words behind Details', () => {
    const raw = 'HTTP Error 403: Forbidden';
    setQueue(item('a', { stage: 'error', message: `@http_403|${raw}` }), item('b', { stage: 'error', message: '@ytdlp_run|spawn failed' }));
    renderQueue();
    const [blocked, plain] = rows();
    expect(blocked!.querySelector('.queue-row__status')!.textContent).toBe(en['e.http_403']);
    expect(blocked!.textContent).not.toContain(raw);
    fireEvent.click(within(blocked!).getByRole('button', { name: 'Details' }));
    expect(blocked!.querySelector('pre')!.textContent).toBe(raw);
    // A sentence that holds its detail has nothing more to show.
    expect(within(plain!).queryByRole('button', { name: 'Details' })).toBeNull();
  });

  it.each([
    [{ info: artist, file: '/m/other.mp3' }, 'Song'],
    [{ info: { ...artist, title: '' }, file: '/m/Artist - Song.mp3' }, 'Artist - Song.mp3'],
    // The job's track names a row queued without info; a row with neither shows its link, short.
    [{ track: { title: 'Dawn', artist: 'Band', thumbnail: '' }, file: '/m/127.0.0.1 8765 - Dawn (1).mp3' }, 'Dawn'],
    [{ file: null }, 'youtu.be · a'],
  ])('titles %j as %j', (over, title) => {
    setQueue(item('a', { stage: 'done', ...over }));
    renderQueue();
    expect(rowTitles()).toEqual([title]);
  });

  it.each([
    [{ stage: 'queued' }, [en['act.cancel']]],
    [{ stage: 'downloading' }, [en['act.cancel']]],
    [{ stage: 'tagging' }, [en['act.cancel']]],
    [{ stage: 'done', file: '/m/a.mp3' }, [en['act.reveal'], en['act.remove']]],
    [{ stage: 'done', file: null }, [en['act.remove']]],
    [{ stage: 'error' }, [en['act.retry'], en['act.remove']]],
    [{ stage: 'cancelled' }, [en['act.retry'], en['act.remove']]],
  ] as const)('offers for %j the actions %j', (over, actions) => {
    setQueue(item('a', over));
    renderQueue();
    expect(rowButtons(rows()[0]!)).toEqual(actions);
  });

  it('cancels a running item at once and tells the backend', () => {
    setQueue(item('a', { stage: 'downloading', percent: 10 }));
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['act.cancel'] }));
    expect(rows()[0]!.querySelector('.queue-row__status')!.textContent).toBe('Cancelled');
    expect(backend.cancel_download.mock.calls).toEqual([[{ id: 'job-a' }]]);
  });

  it('retries a failed item, which starts again', () => {
    setQueue(item('a', { stage: 'error', message: '@unknown' }));
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['act.retry'] }));
    expect(stages()).toEqual(['a:downloading']);
    expect(backend.start_download).toHaveBeenCalledTimes(1);
  });

  it('removes a finished item with an undo that puts it back where it was', () => {
    setQueue(
      item('a', { stage: 'done', file: '/m/a.mp3', seq: 3 }),
      item('b', { stage: 'error', seq: 2 }),
      item('c', { stage: 'cancelled', seq: 1 }),
    );
    renderQueue();
    fireEvent.click(within(rows()[1]!).getByRole('button', { name: en['act.remove'] }));
    expect(stages()).toEqual(['a:done', 'c:cancelled']);
    expect(toastTexts()).toEqual([en['toast.removed']]);

    fireEvent.click(screen.getByRole('button', { name: en['undo'] }));
    expect(stages()).toEqual(['a:done', 'b:error', 'c:cancelled']);
  });

  const recording = {
    title: 'Song (Official Audio)',
    channel: 'Artist - Topic',
    url: 'https://www.youtube.com/watch?v=abc',
  };

  it.each([
    [{ stage: 'queued' }, null],
    [{ stage: 'downloading', recording }, 'from: Song (Official Audio) · Artist - Topic'],
    [{ stage: 'done', file: '/m/Song.mp3', recording: { ...recording, channel: '' } }, 'from: Song (Official Audio)'],
  ] as const)('for %j shows the recording line %j', (over, line) => {
    setQueue(item('a', over));
    renderQueue();
    expect(fromLine(rows()[0]!)).toBe(line);
  });

  it.each([
    'https://www.youtube.com/watch?v=abc',
    'https://music.youtube.com/watch?v=abc',
    'http://youtu.be/abc',
  ])('opens the recording %s in the browser', async (url) => {
    const ops = recordHostOps();
    setQueue(item('a', { stage: 'downloading', recording: { ...recording, url } }));
    renderQueue();
    fireEvent.click(within(rows()[0]!).getByRole('button', { name: en['act.openVideo'] }));
    await wait(0);
    expect(ops).toEqual([{ host: 'open_url', args: { url } }]);
  });

  it.each([
    'javascript:alert(1)',
    'file:///etc/passwd',
    'ftp://www.youtube.com/watch?v=abc',
    'https://evil.example/watch?v=abc',
    'https://youtube.com.evil.example/watch?v=abc',
    'https://www.youtube.com@evil.example/watch?v=abc',
    'not a link',
  ])('shows the recording %s but offers no way to open it', (url) => {
    setQueue(item('a', { stage: 'downloading', recording: { ...recording, url } }));
    renderQueue();
    expect(fromLine(rows()[0]!)).toBe('from: Song (Official Audio) · Artist - Topic');
    expect(rowButtons(rows()[0]!)).toEqual([en['act.cancel']]);
  });

  it('reports a refused opening', async () => {
    recordHostOps(() => Promise.reject('no handler'));
    setQueue(item('a', { stage: 'done', file: '/m/a.mp3', recording }));
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['act.openVideo'] }));
    await wait(0);
    expect(toastTexts()).toEqual(['no handler']);
  });

  it('reports a failed reveal in its own words', async () => {
    backend.reveal_file.mockRejectedValue('@save_file|gone');
    setQueue(item('a', { stage: 'done', file: '/m/a.mp3' }));
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['act.reveal'] }));
    await wait(0);
    expect(backend.reveal_file.mock.calls).toEqual([[{ path: '/m/a.mp3' }]]);
    expect(toastTexts()).toEqual([en['e.save_file'].replace('{d}', 'gone')]);
  });
});

describe('redrawing', () => {
  it('redraws only the rows whose item a progress event changed', () => {
    const list = Array.from({ length: 40 }, (_, i) =>
      item(`i${i}`, {
        stage: i < 4 ? 'downloading' : 'queued',
        jobId: i < 4 ? `job-i${i}` : null,
        info: { source: 'youtube', url: '', title: `T${i}`, artist: '', album: '', year: '', thumbnail: `cover-${i}`, duration: 0 },
      }),
    );
    setQueue(...list);
    useQueueStore.setState({ jobs: { 'job-i0': 'i0', 'job-i1': 'i1', 'job-i2': 'i2', 'job-i3': 'i3' } });
    renderQueue();
    vi.mocked(Cover).mockClear();

    act(() => {
      for (let p = 1; p <= 5; p++) {
        queue.onEvent({ id: 'job-i1', stage: 'downloading', percent: p, speed: '1MiB/s', eta: '00:10', message: '' });
        queue.onEvent({ id: 'job-i3', stage: 'downloading', percent: p * 2, speed: '2MiB/s', eta: '00:05', message: '' });
      }
    });

    expect(new Set(vi.mocked(Cover).mock.calls.map(([props]) => props.src))).toEqual(new Set(['cover-1', 'cover-3']));
    // The running rows lead, oldest first: i3 is the first row.
    expect(rows()[0]!.querySelector('.queue-row__status')!.textContent).toBe('10% · 2MiB/s · 00:05 left');
  });
});

describe('queue controls', () => {
  const mixed = () =>
    setQueue(
      item('q', { stage: 'queued', jobId: null }),
      item('d', { stage: 'downloading', percent: 50 }),
      item('ok', { stage: 'done', file: '/m/ok.mp3' }),
      item('err', { stage: 'error', message: '@unknown' }),
      item('cx', { stage: 'cancelled' }),
    );
  const maybeButton = (name: string) => screen.queryByRole('button', { name });

  it('shows the empty queue with only the folder button', () => {
    renderQueue();
    expect(screen.getByText(en['empty.title'])).toBeTruthy();
    expect(screen.getByText(en['dl.empty'])).toBeTruthy();
    expect([en['act.retryFailed'], en['dl.stopAll'], en['dl.clearDone']].map(maybeButton)).toEqual([null, null, null]);
    expect(maybeButton(en['act.openFolder'])).not.toBeNull();
    expect(screen.queryByRole('radiogroup')).toBeNull();
  });

  it('sums the list up and offers the buttons that apply', () => {
    mixed();
    renderQueue();
    expect(document.querySelector('.queue__summary')!.textContent).toBe('1 downloading · 1 waiting · 1 done');
    expect([en['act.retryFailed'], en['dl.stopAll'], en['dl.clearDone']].map((n) => maybeButton(n) !== null)).toEqual([
      true,
      true,
      true,
    ]);
  });

  it('opens the save folder, and reports a failure', async () => {
    backend.open_folder.mockRejectedValueOnce('no such folder');
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['act.openFolder'] }));
    await wait(0);
    expect(backend.open_folder.mock.calls).toEqual([[{ path: '/home/u/Music' }]]);
    expect(toastTexts()).toEqual(['no such folder']);
  });

  it('stops every waiting and running item after confirmation', async () => {
    mixed();
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['dl.stopAll'] }));
    await wait(100);
    const dialog = screen.getByRole('dialog', { name: en['cf.stopAll.t'] });
    expect(stages()).toContain('d:downloading');

    fireEvent.click(within(dialog).getByRole('button', { name: en['dl.stopAll'] }));

    expect(stages()).toEqual(['q:cancelled', 'd:cancelled', 'ok:done', 'err:error', 'cx:cancelled']);
    expect(toastTexts()).toEqual([en['toast.stopped']]);
  });

  it('clears finished items after confirmation, and not before', async () => {
    mixed();
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['dl.clearDone'] }));
    await wait(100);
    fireEvent.click(within(screen.getByRole('dialog', { name: en['cf.clearDone.t'] })).getByRole('button', { name: en['b.cancel'] }));
    expect(stages()).toHaveLength(5);

    fireEvent.click(screen.getByRole('button', { name: en['dl.clearDone'] }));
    await wait(400);
    fireEvent.click(within(screen.getByRole('dialog', { name: en['cf.clearDone.t'] })).getByRole('button', { name: en['b.clear'] }));
    expect(stages()).toEqual(['q:queued', 'd:downloading']);
  });

  it('retries every failed and cancelled item', () => {
    mixed();
    renderQueue();
    fireEvent.click(screen.getByRole('button', { name: en['act.retryFailed'] }));
    expect(stages().filter((s) => s.endsWith(':error') || s.endsWith(':cancelled'))).toEqual([]);
  });

  it('filters the rows by stage once the list is longer than two', () => {
    setQueue(item('a', { stage: 'done', file: '/m/a.mp3' }), item('b', { stage: 'error' }));
    const { unmount } = renderQueue();
    expect(screen.queryByRole('radiogroup')).toBeNull();
    unmount();

    mixed();
    renderQueue();
    const chips = screen.getAllByRole('radio').map((c) => c.textContent);
    expect(chips).toEqual(['All · 5', 'In progress · 2', 'Done · 1', 'Failed · 2']);
    // Running, then waiting, then finished.
    expect(rowTitles()).toEqual(['youtu.be · d', 'youtu.be · q', 'ok.mp3', 'youtu.be · err', 'youtu.be · cx']);

    fireEvent.click(screen.getByRole('radio', { name: 'Failed · 2' }));
    expect(rowTitles()).toEqual(['youtu.be · err', 'youtu.be · cx']);
    fireEvent.click(screen.getByRole('radio', { name: 'In progress · 2' }));
    expect(rowTitles()).toEqual(['youtu.be · d', 'youtu.be · q']);

    // Nothing in progress any more: the chosen filter matches no row.
    act(() => setQueue(item('q', { stage: 'error' }), item('x', { stage: 'done' }), item('y', { stage: 'done' })));
    expect(rowTitles()).toEqual([]);
    expect(screen.getByText(en['hi.noResult'])).toBeTruthy();
  });
});
