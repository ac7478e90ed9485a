import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { DownloadProgress, DownloadReq } from '../wire';
import { rowOrder } from './queueOrder';
import { queue } from './queueActions';
import { useQueueStore, type QueueItem, type Stage } from './useQueueStore';
import { useSettingsStore } from '../settings/useSettingsStore';

/** The desktop host as the queue sees it: every command answers at once. */
const fakeBridge = vi.hoisted(() => ({
  invoke: vi.fn<(name: string, args?: unknown) => Promise<unknown>>(),
  isDeskHost: vi.fn<() => boolean>(() => false),
}));
vi.mock('../bridge', () => fakeBridge);

/** A state whose `order` is the list as given (newest first), each entry "id:stage". */
function state(...entries: `${string}:${Stage}`[]) {
  const items = entries.map((entry) => {
    const [id, stage] = entry.split(':') as [string, Stage];
    return { id, stage } as QueueItem;
  });
  return { order: items.map((x) => x.id), byId: Object.fromEntries(items.map((x) => [x.id, x])), jobs: {} };
}

describe('rowOrder', () => {
  it.each([
    { name: 'empty', given: state(), rows: [] },
    {
      name: 'running above waiting above finished, running and waiting oldest first, finished newest first',
      given: state('w3:queued', 'w2:queued', 'd2:done', 'r2:converting', 'w1:queued', 'e1:error', 'r1:downloading', 'd1:done'),
      rows: ['r1', 'r2', 'w1', 'w2', 'w3', 'd2', 'e1', 'd1'],
    },
    {
      name: 'every active stage is running, every finished stage is finished',
      given: state('c:cancelled', 't:tagging', 'x:error', 'v:converting', 'o:done', 'd:downloading'),
      rows: ['d', 'v', 't', 'c', 'x', 'o'],
    },
    { name: 'an id without an item is left out', given: { ...state('a:queued'), order: ['gone', 'a'] }, rows: ['a'] },
  ])('$name', ({ given, rows }) => {
    expect(rowOrder(given)).toEqual(rows);
  });
});

describe('rowOrder over a running queue', () => {
  const started = () =>
    fakeBridge.invoke.mock.calls.filter(([cmd]) => cmd === 'start_download').map(([, a]) => (a as { req: DownloadReq }).req);
  const jobOf = (url: string) => started().find((r) => r.url === url)!.id;
  const event = (url: string, stage: DownloadProgress['stage'], percent = 0) =>
    queue.onEvent({ id: jobOf(url), stage, percent, speed: '', eta: '', message: '', file: stage === 'done' ? `/m/${url}.mp3` : undefined });
  const urls = () => {
    const s = useQueueStore.getState();
    return rowOrder(s).map((id) => s.byId[id]!.url);
  };

  beforeEach(() => {
    fakeBridge.invoke.mockReset();
    fakeBridge.invoke.mockResolvedValue(null);
    useQueueStore.setState(useQueueStore.getInitialState(), true);
    useSettingsStore.setState(useSettingsStore.getInitialState(), true);
    useSettingsStore.getState().set({ parallel: 2, notify: false });
  });

  it('keeps the rows in place through progress and changes them only when a row changes group', () => {
    for (const url of ['a', 'b', 'c', 'd', 'e']) queue.add(url, null, 'best');
    expect(urls()).toEqual(['a', 'b', 'c', 'd', 'e']);

    const before = rowOrder(useQueueStore.getState());
    for (let p = 1; p <= 20; p++) {
      event('a', 'downloading', p);
      event('b', p < 10 ? 'downloading' : 'converting', p * 2);
    }
    event('b', 'tagging', 100);
    expect(rowOrder(useQueueStore.getState())).toEqual(before);

    // "a" is saved: "c" starts and, being the next in line, it was already right under the running rows.
    event('a', 'done', 100);
    expect(urls()).toEqual(['b', 'c', 'd', 'e', 'a']);
    event('b', 'error');
    expect(urls()).toEqual(['c', 'd', 'e', 'b', 'a']);

    // A newer item waits behind the older ones; a retried one takes its old place in line.
    queue.add('f', null, 'best');
    queue.retry(useQueueStore.getState().order.find((id) => useQueueStore.getState().byId[id]!.url === 'b')!);
    expect(urls()).toEqual(['c', 'd', 'b', 'e', 'f', 'a']);
  });
});
