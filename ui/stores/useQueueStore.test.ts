import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { runAction, useToastStore } from '../feedback/useToastStore';
import type { CommandName, DownloadProgress, DownloadReq, TrackInfo } from '../wire';
import { useHistoryStore } from './useHistoryStore';
import { queue } from './queueActions';
import {
  selectActiveCount,
  selectOverallPercent,
  selectSummary,
  useQueueStore,
  useQueueSummary,
  type QueueItem,
} from './useQueueStore';
import { useSettingsStore } from '../settings/useSettingsStore';

/** The desktop host as the queue sees it: every call recorded, every command answering at once. */
const fakeBridge = vi.hoisted(() => ({
  invoke: vi.fn<(name: string, args?: unknown) => Promise<unknown>>(),
  isDeskHost: vi.fn<() => boolean>(),
  notify: vi.fn<(title: string, body: string) => Promise<void>>(),
}));
vi.mock('../bridge', () => fakeBridge);

const argsOf = (name: CommandName) =>
  fakeBridge.invoke.mock.calls.filter(([cmd]) => cmd === name).map(([, args]) => args);
const started = () => (argsOf('start_download') as { req: DownloadReq }[]).map((a) => a.req);
const startedUrls = () => started().map((r) => r.url);
const cancelled = () => (argsOf('cancel_download') as { id: string }[]).map((a) => a.id);

const item = (id: string): QueueItem => {
  const found = useQueueStore.getState().byId[id];
  if (!found) throw new Error(`no item ${id}`);
  return found;
};
const jobOf = (id: string): string => item(id).jobId ?? '(none)';
const stages = () => useQueueStore.getState().order.map((id) => item(id).stage);

function event(jobId: string, stage: DownloadProgress['stage'], over: Partial<DownloadProgress> = {}): void {
  queue.onEvent({ id: jobId, stage, percent: 0, speed: '', eta: '', message: '', ...over });
}

/** Lets rejected calls and the notification's awaits run. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const toasts = () => useToastStore.getState().toasts.map((x) => ({ type: x.type, text: x.text }));

const info = (over: Partial<TrackInfo> = {}): TrackInfo => ({
  source: 'spotify',
  url: 'https://open.spotify.com/track/1',
  title: 'Song',
  artist: 'Artist',
  album: 'Album',
  year: '2020',
  thumbnail: 'https://img.example/cover.jpg',
  duration: 187,
  ...over,
});

beforeEach(() => {
  useQueueStore.setState(useQueueStore.getInitialState(), true);
  useHistoryStore.setState({ items: [] });
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en', parallel: 2, notify: false });
  fakeBridge.invoke.mockReset().mockResolvedValue(null);
  fakeBridge.isDeskHost.mockReset().mockReturnValue(true);
  fakeBridge.notify.mockReset().mockResolvedValue(undefined);
});

describe('scheduler', () => {
  it('starts the oldest items up to `parallel`, and the next oldest after each finished job', () => {
    const ids = ['1', '2', '3', '4', '5'].map((n) => queue.add(`https://youtu.be/${n}`, null, 'best'));
    expect(useQueueStore.getState().order).toEqual([...ids].reverse());
    expect(startedUrls()).toEqual(['https://youtu.be/1', 'https://youtu.be/2']);
    expect(item(ids[0]!)).toMatchObject({ stage: 'downloading', message: '@m_downloading', percent: 0 });
    expect(item(ids[2]!)).toMatchObject({ stage: 'queued', jobId: null, percent: 0 });

    event(jobOf(ids[1]!), 'downloading', { percent: 40 });
    expect(started()).toHaveLength(2);

    event(jobOf(ids[1]!), 'error', { message: '@http_403' });
    expect(startedUrls().slice(2)).toEqual(['https://youtu.be/3']);
    event(jobOf(ids[0]!), 'done', { percent: 100, file: '/music/1.mp3' });
    expect(startedUrls().slice(3)).toEqual(['https://youtu.be/4']);
    expect(stages()).toEqual(['queued', 'downloading', 'downloading', 'error', 'done']);

    // Each start has its own job, and the job map holds only the running ones.
    expect(new Set(started().map((r) => r.id)).size).toBe(4);
    expect(Object.values(useQueueStore.getState().jobs).sort()).toEqual([ids[2], ids[3]].sort());
  });

  it('builds the request from the item and from the settings at the moment it starts', () => {
    useSettingsStore.getState().set({ parallel: 1 });
    const first = queue.add('https://youtu.be/a', null, 'best');
    const track = info();
    const second = queue.add('https://open.spotify.com/track/1', track, '192', true);
    useSettingsStore.getState().set({
      outDir: '/home/me/Music',
      crop: false,
      id3v24: true,
      nameTpl: 'title-artist',
      artistFolder: true,
      dup: 'skip',
      speed: '2M',
      cookies: 'firefox',
      proxy: 'socks5://127.0.0.1:9050',
      lyrics: false,
    });
    event(jobOf(first), 'cancelled');

    expect(started()[1]).toEqual({
      id: jobOf(second),
      url: 'https://open.spotify.com/track/1',
      out_dir: '/home/me/Music',
      quality: '192',
      crop_thumb: false,
      info: track,
      edited: true,
      name_tpl: 'title-artist',
      artist_folder: true,
      dup: 'skip',
      speed_limit: '2M',
      cookies_browser: 'firefox',
      proxy: 'socks5://127.0.0.1:9050',
      list: null,
      list_folder: false,
      id3v24: true,
      lyrics: false,
    });
    expect(started()[0]).toMatchObject({ out_dir: '', crop_thumb: true, info: null, edited: false, dup: 'rename', id3v24: false, lyrics: true });
  });

  it('holds new starts while more than a lowered `parallel` run, and uses a raised one at the next pump', () => {
    const ids = ['1', '2', '3', '4'].map((n) => queue.add(`https://youtu.be/${n}`, null, 'best'));
    useSettingsStore.getState().set({ parallel: 1 });
    event(jobOf(ids[0]!), 'done');
    expect(started()).toHaveLength(2);
    event(jobOf(ids[1]!), 'done');
    expect(startedUrls().slice(2)).toEqual(['https://youtu.be/3']);

    useSettingsStore.getState().set({ parallel: 3 });
    queue.pump();
    expect(startedUrls().slice(3)).toEqual(['https://youtu.be/4']);
  });

  it('turns a refused start into an error with its text and starts the next item', async () => {
    useSettingsStore.getState().set({ parallel: 1 });
    fakeBridge.invoke.mockImplementation(async (name, args) => {
      if (name === 'start_download' && (args as { req: DownloadReq }).req.url.endsWith('/bad')) throw '@ytdlp_run|not found';
      return null;
    });
    const bad = queue.add('https://youtu.be/bad', null, 'best');
    const next = queue.add('https://youtu.be/next', null, 'best');
    await settle();

    expect(item(bad)).toMatchObject({ stage: 'error', message: '@ytdlp_run|not found' });
    expect(item(next).stage).toBe('downloading');
    expect(startedUrls()).toEqual(['https://youtu.be/bad', 'https://youtu.be/next']);
    expect(Object.values(useQueueStore.getState().jobs)).toEqual([next]);
  });

  it('keeps a cancelled item cancelled when its start is refused afterwards', async () => {
    fakeBridge.invoke.mockImplementation(async (name) => {
      if (name === 'start_download') throw '@no_deskhost';
      return null;
    });
    const id = queue.add('https://youtu.be/a', null, 'best');
    queue.cancel(id);
    await settle();
    expect(item(id)).toMatchObject({ stage: 'cancelled', message: '' });
    expect(useQueueStore.getState().jobs).toEqual({});
  });

  it('ignores events of unknown jobs and late events of an older start after a retry', () => {
    const id = queue.add('https://youtu.be/a', null, 'best');
    const other = queue.add('https://youtu.be/b', null, 'best');
    const oldJob = jobOf(id);
    event(oldJob, 'error', { message: '@no_format' });
    const before = useQueueStore.getState();
    event('no-such-job', 'done', { file: '/music/x.mp3' });
    expect(useQueueStore.getState()).toBe(before);

    queue.retry(id);
    expect(useQueueStore.getState().order).toEqual([other, id]);
    const newJob = jobOf(id);
    expect(newJob).not.toBe(oldJob);
    expect(item(id)).toMatchObject({ stage: 'downloading', message: '@m_downloading' });

    // The old job's entry left the map with its final event, so its stragglers find nothing.
    event(oldJob, 'downloading', { percent: 90 });
    expect(item(id).percent).toBe(0);

    // Even with the old job still mapped (its final event not yet seen), it no longer speaks for the item.
    useQueueStore.setState((s) => ({ jobs: { ...s.jobs, [oldJob]: id } }));
    event(oldJob, 'done', { percent: 100, file: '/music/old.mp3' });
    expect(item(id)).toMatchObject({ stage: 'downloading', percent: 0, file: null });
    expect(useHistoryStore.getState().items).toEqual([]);

    event(newJob, 'converting', { percent: 100, speed: '1.2MiB/s', eta: '00:00', message: '@m_retry' });
    expect(item(id)).toMatchObject({ stage: 'converting', percent: 100, speed: '1.2MiB/s', eta: '00:00', message: '@m_retry' });
  });

  it('retries only finished items, back in line at their old place', () => {
    useSettingsStore.getState().set({ parallel: 1 });
    const a = queue.add('https://youtu.be/a', null, 'best');
    const b = queue.add('https://youtu.be/b', null, 'best');
    queue.retry(a);
    queue.retry(b);
    expect(started()).toHaveLength(1);
    expect(item(b).stage).toBe('queued');

    event(jobOf(a), 'error', { message: '@http_403', speed: '1MiB/s' });
    queue.cancel(b);
    queue.retry(a);
    expect(item(a)).toMatchObject({ stage: 'downloading', percent: 0, message: '@m_downloading' });
    expect(useQueueStore.getState().order).toEqual([b, a]);
  });
});

describe('the chosen recording', () => {
  const chosen = {
    title: 'Artist - Song (Official Audio)',
    channel: 'Artist - Topic',
    url: 'https://www.youtube.com/watch?v=abc',
  };

  it('keeps the last recording reported while later events lack one, and forgets it at a new start', () => {
    const id = queue.add('https://open.spotify.com/track/1', info(), 'best');
    event(jobOf(id), 'downloading', { message: '@m_searching' });
    expect(item(id).recording).toBeUndefined();

    event(jobOf(id), 'downloading', { message: '@m_downloading', recording: chosen });
    event(jobOf(id), 'downloading', { percent: 50 });
    event(jobOf(id), 'converting', { percent: 100 });
    expect(item(id).recording).toEqual(chosen);

    const final = { ...chosen, title: 'Song' };
    event(jobOf(id), 'done', { percent: 100, file: '/music/Song.mp3', recording: final });
    expect(item(id).recording).toEqual(final);

    // The retried job searches again: until it reports its choice, the item names none.
    useQueueStore.setState((s) => ({ byId: { ...s.byId, [id]: { ...item(id), stage: 'error' } } }));
    queue.retry(id);
    expect(item(id)).toMatchObject({ stage: 'downloading', recording: undefined });
  });

  it.each([
    ['null', null],
    ['a text', 'https://www.youtube.com/watch?v=x'],
    ['a record without a url', { title: 'T', channel: 'C' }],
    ['a record with a number for a text', { title: 'T', channel: 7, url: 'https://www.youtube.com/watch?v=x' }],
  ])('drops %s in place of a recording and keeps the one before', (_, recording) => {
    const id = queue.add('https://open.spotify.com/track/1', info(), 'best');
    event(jobOf(id), 'downloading', { recording: chosen });
    event(jobOf(id), 'downloading', { recording: recording as unknown as DownloadProgress['recording'] });
    expect(item(id).recording).toEqual(chosen);
  });
});

describe('cancel and stop all', () => {
  it('cancels a waiting item without the backend and a running one with one cancel call', () => {
    useSettingsStore.getState().set({ parallel: 1 });
    const running = queue.add('https://youtu.be/a', null, 'best');
    const waiting = queue.add('https://youtu.be/b', null, 'best');
    const newest = queue.add('https://youtu.be/c', null, 'best');

    queue.cancel(newest);
    expect(item(newest)).toMatchObject({ stage: 'cancelled', message: '' });
    expect(cancelled()).toEqual([]);
    expect(started()).toHaveLength(1);

    const job = jobOf(running);
    queue.cancel(running);
    expect(cancelled()).toEqual([job]);
    expect(item(running)).toMatchObject({ stage: 'cancelled', message: '' });
    expect(startedUrls()).toEqual(['https://youtu.be/a', 'https://youtu.be/b']);

    // The cancelled job's own events, final one included, change nothing and start nothing.
    event(job, 'downloading', { percent: 70 });
    event(job, 'done', { file: '/music/a.mp3' });
    expect(item(running)).toMatchObject({ stage: 'cancelled', percent: 0, file: null });
    expect(started()).toHaveLength(2);
    expect(useHistoryStore.getState().items).toEqual([]);
    expect(item(waiting).stage).toBe('downloading');
  });

  it('ignores a failing cancel call and leaves the item cancelled', async () => {
    fakeBridge.invoke.mockImplementation(async (name) => {
      if (name === 'cancel_download') throw '@no_deskhost';
      return null;
    });
    const id = queue.add('https://youtu.be/a', null, 'best');
    queue.cancel(id);
    await settle();
    expect(item(id).stage).toBe('cancelled');
    expect(toasts()).toEqual([]);
  });

  it('stops an item that its own walk started, so that nothing waits or runs at the end', () => {
    useSettingsStore.getState().set({ parallel: 1 });
    const older = queue.add('https://youtu.be/older', null, 'best');
    const newer = queue.add('https://youtu.be/newer', null, 'best');
    event(jobOf(older), 'error', { message: '@http_403' });
    queue.retry(older);
    const done = queue.add('https://youtu.be/done', null, 'best');
    // newer runs; older waits behind it at the end of the list; done waits too.
    expect(stages()).toEqual(['queued', 'downloading', 'queued']);
    const newerJob = jobOf(newer);

    queue.stopAll();

    // Walking newest first: done leaves the line, newer's cancel starts older, and older's turn stops it.
    expect(startedUrls()).toEqual(['https://youtu.be/older', 'https://youtu.be/newer', 'https://youtu.be/older']);
    expect(cancelled()).toEqual([newerJob, jobOf(older)]);
    expect(stages()).toEqual(['cancelled', 'cancelled', 'cancelled']);
    expect(selectActiveCount(useQueueStore.getState())).toBe(0);
    expect(item(done).jobId).toBeNull();
  });

  it('leaves waiting and running items alone when clearing finished ones', () => {
    useSettingsStore.getState().set({ parallel: 1 });
    const a = queue.add('https://youtu.be/a', null, 'best');
    const b = queue.add('https://youtu.be/b', null, 'best');
    const before = useQueueStore.getState();
    queue.clearFinished();
    expect(useQueueStore.getState()).toBe(before);

    event(jobOf(a), 'done', { file: '/music/a.mp3' });
    const c = queue.add('https://youtu.be/c', null, 'best');
    queue.cancel(c);
    queue.clearFinished();
    expect(useQueueStore.getState().order).toEqual([b]);
    expect(Object.keys(useQueueStore.getState().byId)).toEqual([b]);
  });
});

describe('remove and restore', () => {
  // Steps on rows a, b, c added in that order (shown c, b, a): "-x" removes x, "+x" puts it back
  // from what was removed, "add x" adds a new row.
  it.each([
    { case: 'at once', steps: ['-b', '+b'], shown: 'cba' },
    { case: 'after a row was added meanwhile', steps: ['-b', 'add d', '+b'], shown: 'dcba' },
    { case: 'after a neighbour went and came back', steps: ['-a', '-b', '+a', '+b'], shown: 'cba' },
    { case: 'when put back twice', steps: ['-c', '-b', '+b', '+c', '+b'], shown: 'cba' },
  ])('puts a removed row back where it was: $case', ({ steps, shown }) => {
    const ids: Record<string, string> = {};
    const removed: Record<string, QueueItem> = {};
    const addRow = (name: string) => (ids[name] = queue.add(`https://youtu.be/${name}`, null, 'best'));
    ['a', 'b', 'c'].forEach(addRow);
    queue.stopAll();
    for (const step of steps) {
      const name = step.slice(-1);
      if (step.startsWith('add')) addRow(name);
      else if (step.startsWith('-')) {
        removed[name] = item(ids[name]!);
        queue.remove(ids[name]!);
      } else queue.restore([removed[name]!]);
    }
    const names = useQueueStore.getState().order.map((id) => Object.keys(ids).find((name) => ids[name] === id));
    expect(names.join('')).toBe(shown);
    expect(item(ids.b!)).toBe(removed.b);
  });

  it('keeps a removed item’s job mapped until its final event, which finds no item', () => {
    const id = queue.add('https://youtu.be/a', null, 'best');
    const job = jobOf(id);
    queue.remove(id);
    expect(useQueueStore.getState().jobs).toEqual({ [job]: id });
    event(job, 'done', { file: '/music/a.mp3' });
    expect(useQueueStore.getState().order).toEqual([]);
    expect(useQueueStore.getState().jobs).toEqual({});
    expect(useHistoryStore.getState().items).toEqual([]);
  });
});

describe('completion', () => {
  it('writes a history entry from the item, falling back to the file name and the link kind', () => {
    const clock = vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    const bare = queue.add('https://www.tiktok.com/@x/video/1', null, '320');
    const track = queue.add('https://open.spotify.com/track/1', info({ title: '', thumbnail: '' }), '128');
    event(jobOf(bare), 'done', { file: 'C:\\Users\\me\\Music\\Clip.MP3' });
    event(jobOf(track), 'done', { file: '/home/me/Music/Artist - Song.mp3' });
    clock.mockRestore();

    expect(useHistoryStore.getState().items).toEqual([
      {
        id: track,
        url: 'https://open.spotify.com/track/1',
        file: '/home/me/Music/Artist - Song.mp3',
        title: 'Artist - Song',
        artist: 'Artist',
        thumbnail: '',
        source: 'spotify',
        quality: '128',
        list: '',
        at: 1_700_000_000_000,
      },
      {
        id: bare,
        url: 'https://www.tiktok.com/@x/video/1',
        file: 'C:\\Users\\me\\Music\\Clip.MP3',
        title: 'Clip',
        artist: '',
        thumbnail: '',
        source: 'tiktok',
        quality: '320',
        list: '',
        at: 1_700_000_000_000,
      },
    ]);
    expect(item(bare)).toMatchObject({ stage: 'done', file: 'C:\\Users\\me\\Music\\Clip.MP3' });
  });

  it('takes title and source from the track info when it has them', () => {
    const id = queue.add('https://youtu.be/x', info({ source: 'youtube', title: 'Real Title' }), 'best');
    event(jobOf(id), 'done', { file: '/music/file name.mp3' });
    expect(useHistoryStore.getState().items[0]).toMatchObject({
      title: 'Real Title',
      artist: 'Artist',
      thumbnail: 'https://img.example/cover.jpg',
      source: 'youtube',
    });
  });

  // A pasted link has no info: the job's metadata names the track, and the file's name (with its
  // "(1)" of a name clash) is only the last resort.
  it.each([
    {
      case: 'an item without info takes all three from the track',
      info: null,
      track: { title: 'Dawn', artist: 'Band', thumbnail: 'https://img.example/dawn.jpg' },
      entry: { title: 'Dawn', artist: 'Band', thumbnail: 'https://img.example/dawn.jpg' },
      kept: { title: 'Dawn', artist: 'Band', thumbnail: 'https://img.example/dawn.jpg' },
    },
    {
      case: 'the item’s info comes first, its missing picture from the track',
      info: info({ source: 'youtube', title: 'Real Title', thumbnail: '' }),
      track: { title: 'Other', artist: 'Someone', thumbnail: 'https://img.example/dawn.jpg' },
      entry: { title: 'Real Title', artist: 'Artist', thumbnail: 'https://img.example/dawn.jpg' },
      kept: { title: 'Other', artist: 'Someone', thumbnail: 'https://img.example/dawn.jpg' },
    },
    {
      case: 'a picture that is no web link is dropped',
      info: null,
      track: { title: 'Dawn', artist: '', thumbnail: 'file:///etc/passwd' },
      entry: { title: 'Dawn', artist: '', thumbnail: '' },
      kept: { title: 'Dawn', artist: '', thumbnail: '' },
    },
    {
      case: 'a track with a number for a text is dropped',
      info: null,
      track: { title: 7, artist: 'Band', thumbnail: '' },
      entry: { title: '127.0.0.1 8765 - Dawn (1)', artist: '', thumbnail: '' },
      kept: undefined,
    },
    {
      case: 'without a track the file names it',
      info: null,
      track: undefined,
      entry: { title: '127.0.0.1 8765 - Dawn (1)', artist: '', thumbnail: '' },
      kept: undefined,
    },
  ])('names the history entry: $case', ({ info: given, track, entry, kept }) => {
    const id = queue.add('http://127.0.0.1:8765/media/dawn.html', given, 'best');
    event(jobOf(id), 'done', {
      file: '/music/127.0.0.1 8765 - Dawn (1).mp3',
      track: track as unknown as DownloadProgress['track'],
    });
    expect(useHistoryStore.getState().items[0]).toMatchObject(entry);
    expect(item(id).track).toEqual(kept);
  });

  it('forgets the track at a new start, and hears it only on "done"', () => {
    const id = queue.add('https://youtu.be/a', null, 'best');
    const track = { title: 'Dawn', artist: 'Band', thumbnail: '' };
    event(jobOf(id), 'converting', { percent: 100, track });
    expect(item(id).track).toBeUndefined();
    event(jobOf(id), 'done', { file: '/music/a.mp3', track });
    expect(item(id).track).toEqual(track);
    useQueueStore.setState((s) => ({ byId: { ...s.byId, [id]: { ...item(id), stage: 'error' } } }));
    queue.retry(id);
    expect(item(id)).toMatchObject({ stage: 'downloading', track: undefined });
  });

  it('writes no history and shows no toast for a "done" without a file, but updates the item', () => {
    const id = queue.add('https://youtu.be/a', null, 'best');
    event(jobOf(id), 'downloading', { percent: 30 });
    event(jobOf(id), 'converting', { percent: 100, file: '/music/partial.mp3' });
    event(jobOf(id), 'done', { percent: 100, message: '@w_tags', file: null });
    expect(item(id)).toMatchObject({ stage: 'done', percent: 100, message: '@w_tags', file: '/music/partial.mp3' });
    expect(useHistoryStore.getState().items).toEqual([]);
    expect(toasts()).toEqual([]);
  });

  it.each([
    { message: '', type: 'success', text: 'Downloaded: Song' },
    { message: '@w_skipped', type: 'warning', text: 'Downloaded: Song · already existed, skipped' },
    { message: '@w_cover_download|404', type: 'warning', text: 'Downloaded: Song · cover art couldn\'t be downloaded' },
  ])('toasts $type for message "$message"', ({ message, type, text }) => {
    const id = queue.add('https://youtu.be/a', null, 'best');
    event(jobOf(id), 'done', { message, file: '/music/Song.mp3' });
    expect(toasts()).toEqual([{ type, text }]);
    expect(useToastStore.getState().toasts[0]?.action?.label).toBe('Show');
  });

  it('reveals the file from the toast, and shows a refused reveal as an error', async () => {
    const id = queue.add('https://youtu.be/a', null, 'best');
    event(jobOf(id), 'done', { file: '/music/Song.mp3' });
    fakeBridge.invoke.mockRejectedValueOnce('@delete_failed|gone');
    runAction(useToastStore.getState().toasts[0]!.id);
    await settle();

    expect(argsOf('reveal_file')).toEqual([{ path: '/music/Song.mp3' }]);
    expect(toasts().at(-1)).toEqual({ type: 'error', text: 'Couldn’t delete the file: gone' });
  });

  it.each([
    { notify: true, deskHost: true, shown: 1 },
    { notify: false, deskHost: true, shown: 0 },
    { notify: true, deskHost: false, shown: 0 },
  ])('notifies on the desktop (notify $notify, desk host $deskHost): $shown', async ({ notify, deskHost, shown }) => {
    useSettingsStore.getState().set({ notify });
    fakeBridge.isDeskHost.mockReturnValue(deskHost);
    const id = queue.add('https://youtu.be/a', null, 'best');
    event(jobOf(id), 'done', { message: '@w_skipped', file: 'D:\\Music\\Song.MP3' });
    await settle();
    expect(fakeBridge.notify.mock.calls).toEqual(shown ? [['Download complete', 'Song']] : []);
    expect(toasts()).toHaveLength(1);
  });
});

describe('a deleted file', () => {
  it('marks only the finished items that saved it, and a new start forgets the mark', () => {
    const [a, b, c] = ['a', 'b', 'c'].map((n) => queue.add(`https://youtu.be/${n}`, null, 'best')) as [string, string, string];
    event(jobOf(a), 'done', { file: '/music/x.mp3' });
    event(jobOf(b), 'done', { file: '/music/y.mp3' });
    queue.cancel(c);
    const untouched = [item(b), item(c)];

    queue.fileDeleted('/music/x.mp3');
    expect(item(a)).toMatchObject({ stage: 'done', file: '/music/x.mp3', fileDeleted: true });
    expect([item(b), item(c)]).toStrictEqual(untouched);
    expect(item(b)).toBe(untouched[0]);
    const marked = useQueueStore.getState().byId;
    queue.fileDeleted('/music/x.mp3');
    expect(useQueueStore.getState().byId).toBe(marked);

    queue.retry(a);
    expect(item(a).fileDeleted).toBeUndefined();
  });
});

describe('derived values', () => {
  it('averages over waiting and active items, and counts the summary', () => {
    useSettingsStore.getState().set({ parallel: 1 });
    expect(selectOverallPercent(useQueueStore.getState())).toBe(-1);

    const a = queue.add('https://youtu.be/a', null, 'best');
    const b = queue.add('https://youtu.be/b', null, 'best');
    event(jobOf(a), 'downloading', { percent: 50 });
    let s = useQueueStore.getState();
    expect([selectActiveCount(s), selectOverallPercent(s)]).toEqual([2, 25]);
    expect(selectSummary(s)).toEqual({ active: 1, queued: 1, done: 0 });

    event(jobOf(a), 'downloading', { percent: 51 });
    expect(selectOverallPercent(useQueueStore.getState())).toBe(26);

    event(jobOf(a), 'done', { file: '/music/a.mp3' });
    event(jobOf(b), 'tagging', { percent: 100 });
    const c = queue.add('https://youtu.be/c', null, 'best');
    queue.cancel(c);
    s = useQueueStore.getState();
    expect([selectActiveCount(s), selectOverallPercent(s)]).toEqual([1, 100]);
    expect(selectSummary(s)).toEqual({ active: 1, queued: 0, done: 1 });

    event(jobOf(b), 'error', { message: '@unknown' });
    s = useQueueStore.getState();
    expect([selectActiveCount(s), selectOverallPercent(s)]).toEqual([0, -1]);
    expect(selectSummary(s)).toEqual({ active: 0, queued: 0, done: 1 });
  });

  it('replaces only the changed item on a progress event, and keeps the summary object while counts hold', () => {
    const a = queue.add('https://youtu.be/a', null, 'best');
    const b = queue.add('https://youtu.be/b', null, 'best');
    const before = useQueueStore.getState();
    const summary = renderHook(() => useQueueSummary());
    const shown = summary.result.current;
    act(() => event(jobOf(a), 'downloading', { percent: 12 }));
    const after = useQueueStore.getState();

    expect(after.order).toBe(before.order);
    expect(after.jobs).toBe(before.jobs);
    expect(after.byId[b]).toBe(before.byId[b]);
    expect(after.byId[a]).not.toBe(before.byId[a]);
    expect(summary.result.current).toBe(shown);

    act(() => event(jobOf(a), 'done', { file: '/music/a.mp3' }));
    expect(summary.result.current).toEqual({ active: 1, queued: 0, done: 1 });
    summary.unmount();
  });

  it('counts the order of adding anew once the store is reset', () => {
    queue.add('https://youtu.be/a', null, 'best');
    useQueueStore.setState(useQueueStore.getInitialState(), true);
    const b = queue.add('https://youtu.be/b', null, 'best');
    expect(item(b).seq).toBe(1);
  });
});
