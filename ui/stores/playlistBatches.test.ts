import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../feedback/useToastStore';
import { useSettingsStore } from '../settings/useSettingsStore';
import type { CommandName, DownloadProgress, DownloadReq, ListKind, PlaylistFile } from '../wire';
import { queue, type PickedTrack } from './queueActions';
import { useHistoryStore } from './useHistoryStore';
import { useQueueStore } from './useQueueStore';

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
const playlistFiles = () => (argsOf('save_playlist_file') as { list: PlaylistFile }[]).map((a) => a.list);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Track n of a 12-track list, as the picker hands it over. */
const picked = (n: number, kind: ListKind = 'playlist'): PickedTrack => ({
  url: `https://open.spotify.com/track/t${n}`,
  info: {
    source: 'spotify',
    url: `https://open.spotify.com/track/t${n}`,
    title: `Song ${n}`,
    artist: `Artist ${n}`,
    album: '',
    year: '',
    thumbnail: '',
    duration: 100 + n,
  },
  list: { kind, name: 'Late Drive', artist: '', position: n, count: 12 },
});

/** Each picked track's item id, in the order picked. */
function addPicked(tracks: PickedTrack[]): string[] {
  queue.addPicked(tracks, '192');
  const { order, byId } = useQueueStore.getState();
  return tracks.map((tr) => order.find((id) => byId[id]!.url === tr.url)!);
}
const jobOf = (id: string) => useQueueStore.getState().byId[id]!.jobId!;
function event(itemId: string, stage: DownloadProgress['stage'], over: Partial<DownloadProgress> = {}) {
  queue.onEvent({ id: jobOf(itemId), stage, percent: 0, speed: '', eta: '', message: '', ...over });
}
const saved = (n: number) => ({ file: `/music/Late Drive/Song ${n}.mp3`, duration: 100 + n, artist: `Artist ${n}`, title: `Song ${n}` });
const done = (itemId: string, n: number) => event(itemId, 'done', { percent: 100, file: saved(n).file });

beforeEach(() => {
  useQueueStore.setState(useQueueStore.getInitialState(), true);
  useHistoryStore.setState({ items: [] });
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en', parallel: 2, notify: false, outDir: '/music', listFolder: true });
  fakeBridge.invoke.mockReset().mockResolvedValue(null);
  fakeBridge.isDeskHost.mockReset().mockReturnValue(false);
});

describe('tracks picked from a list', () => {
  it('are sent with their metadata, their place in the list and the list-folder choice', () => {
    addPicked([picked(3), picked(7)]);
    expect(started().map((r) => [r.url, r.info, r.list, r.list_folder])).toEqual([
      [picked(3).url, picked(3).info, picked(3).list, true],
      [picked(7).url, picked(7).info, picked(7).list, true],
    ]);
    queue.add('https://youtu.be/alone', null, 'best');
    useSettingsStore.getState().set({ listFolder: false, parallel: 3 });
    queue.pump();
    expect(started()[2]).toMatchObject({ url: 'https://youtu.be/alone', list: null, list_folder: false });
  });

  it('shows the list in the queue and keeps its name in the history', () => {
    const [id] = addPicked([picked(3)]);
    expect(useQueueStore.getState().byId[id!]!.list).toEqual(picked(3).list);
    done(id!, 3);
    expect(useHistoryStore.getState().items[0]).toMatchObject({ title: 'Song 3', list: 'Late Drive' });
  });
});

describe("a playlist's file", () => {
  it('is written once the last job ends, with the saved tracks in playlist order, and again after a retry', async () => {
    const ids = addPicked([1, 2, 3, 4].map((n) => picked(n)));
    // Settings changed while the batch runs: the file follows what its jobs were sent with.
    useSettingsStore.getState().set({ outDir: '/elsewhere', listFolder: false });
    done(ids[1]!, 2);
    event(ids[0]!, 'error', { message: '@http_403' });
    done(ids[3]!, 4);
    expect(playlistFiles()).toEqual([]);
    done(ids[2]!, 3);
    expect(playlistFiles()).toEqual([{ name: 'Late Drive', out_dir: '/music', list_folder: true, tracks: [saved(2), saved(3), saved(4)] }]);

    queue.retry(ids[0]!);
    expect(playlistFiles()).toHaveLength(1);
    done(ids[0]!, 1);
    expect(playlistFiles()[1]!.tracks).toEqual([saved(1), saved(2), saved(3), saved(4)]);
    await settle();
    expect(useToastStore.getState().toasts.filter((x) => x.type === 'error')).toEqual([]);
  });

  it('counts a cancelled job as ended, and leaves it out', () => {
    const ids = addPicked([1, 2, 3].map((n) => picked(n)));
    done(ids[0]!, 1);
    queue.cancel(ids[1]!);
    expect(playlistFiles()).toEqual([]);
    queue.cancel(ids[2]!);
    expect(playlistFiles().map((f) => f.tracks)).toEqual([[saved(1)]]);
  });

  it('counts a job the backend refused to start as ended, and leaves it out', async () => {
    fakeBridge.invoke.mockImplementation(async (name, args) => {
      if (name === 'start_download' && (args as { req: DownloadReq }).req.url === picked(3).url) throw '@mkdir_out|denied';
      return null;
    });
    const ids = addPicked([1, 2, 3].map((n) => picked(n)));
    done(ids[0]!, 1);
    done(ids[1]!, 2);
    expect(playlistFiles()).toEqual([]);
    await settle();
    expect(useQueueStore.getState().byId[ids[2]!]!.stage).toBe('error');
    expect(playlistFiles().map((f) => f.tracks)).toEqual([[saved(1), saved(2)]]);
  });

  it('is not written for an album, nor for a playlist of which nothing was saved', () => {
    const album = addPicked([picked(1, 'album'), picked(2, 'album')]);
    done(album[0]!, 1);
    done(album[1]!, 2);
    const playlist = addPicked([picked(5)]);
    event(playlist[0]!, 'error', { message: '@http_403' });
    expect(playlistFiles()).toEqual([]);
  });

  it('says a refusal of the file in a toast', async () => {
    fakeBridge.invoke.mockImplementation(async (name) => {
      if (name === 'save_playlist_file') throw '@mkdir_out|Permission denied';
      return null;
    });
    const [id] = addPicked([picked(1)]);
    done(id!, 1);
    await settle();
    const failures = useToastStore.getState().toasts.filter((x) => x.type === 'error');
    expect(failures.map((x) => x.text)).toHaveLength(1);
    expect(failures[0]!.text).toContain('Permission denied');
  });
});
