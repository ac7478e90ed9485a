import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { HistoryEntry } from './useHistoryStore';

const KEY = 'tunelift.history.v5';

/** A fresh store that reads local storage as at the interface's start. */
async function start(stored?: string) {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem(KEY, stored);
  vi.resetModules();
  return (await import('./useHistoryStore')).useHistoryStore;
}

const entry = (n: number, over: Partial<HistoryEntry> = {}): HistoryEntry => ({
  id: `id-${n}`,
  url: `https://youtu.be/${n}`,
  file: `/music/song-${n}.mp3`,
  title: `Song ${n}`,
  artist: '',
  thumbnail: '',
  source: 'youtube',
  quality: 'best',
  list: '',
  at: n,
  ...over,
});

const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null');
const ids = (items: HistoryEntry[]) => items.map((x) => x.id);

beforeEach(() => localStorage.clear());

describe('history store', () => {
  it('puts a new entry first, replacing any entry of the same file, and writes the whole list', async () => {
    const store = await start();
    store.getState().add(entry(1));
    store.getState().add(entry(2));
    store.getState().add(entry(3, { file: '/music/song-1.mp3' }));

    expect(ids(store.getState().items)).toEqual(['id-3', 'id-2']);
    expect(stored()).toEqual({ state: { items: store.getState().items }, version: 0 });
  });

  it('keeps 500 entries: the 501st add drops the oldest', async () => {
    const list = Array.from({ length: 500 }, (_, i) => entry(500 - i));
    const store = await start(JSON.stringify({ state: { items: list }, version: 0 }));
    expect(store.getState().items).toHaveLength(500);

    store.getState().add(entry(501));
    const items = store.getState().items;
    expect(items).toHaveLength(500);
    expect(items[0]?.id).toBe('id-501');
    expect(items.at(-1)?.id).toBe('id-2');
    expect(stored().state.items).toHaveLength(500);
  });

  it('applies the cap only on add: a longer stored list is read and restored to as it is', async () => {
    const list = Array.from({ length: 502 }, (_, i) => entry(1000 - i));
    const store = await start(JSON.stringify({ state: { items: list }, version: 0 }));
    expect(store.getState().items).toHaveLength(502);
    store.getState().restore(entry(1));
    expect(store.getState().items).toHaveLength(503);
  });

  it('restores an entry to the place its time gives, equal times keeping their order', async () => {
    const store = await start();
    const at = { a: 10, b: 20, c: 20, d: 30 };
    for (const [id, t] of Object.entries(at)) store.getState().add(entry(t, { id, file: `/music/${id}.mp3` }));
    expect(ids(store.getState().items)).toEqual(['d', 'c', 'b', 'a']);

    store.getState().remove('b');
    store.getState().restore(entry(20, { id: 'b', file: '/music/b.mp3' }));
    // The restored entry goes in first, so among equal times it leads.
    expect(ids(store.getState().items)).toEqual(['d', 'b', 'c', 'a']);

    store.getState().remove('d');
    store.getState().restore(entry(30, { id: 'd' }));
    store.getState().restore(entry(5, { id: 'old' }));
    expect(ids(store.getState().items)).toEqual(['d', 'b', 'c', 'a', 'old']);
    expect(ids(stored().state.items)).toEqual(['d', 'b', 'c', 'a', 'old']);
  });

  it('removes every entry with the id, and clears', async () => {
    const store = await start();
    store.getState().add(entry(1, { id: 'x' }));
    store.getState().add(entry(2));
    store.getState().restore(entry(3, { id: 'x', file: '/music/other.mp3' }));
    store.getState().remove('x');
    expect(ids(store.getState().items)).toEqual(['id-2']);

    store.getState().clear();
    expect(store.getState().items).toEqual([]);
    expect(stored()).toEqual({ state: { items: [] }, version: 0 });
  });

  it.each([
    ['another version', JSON.stringify({ state: { items: [entry(1)] }, version: 1 })],
    ['text that is not JSON', '{"state":{"items":['],
    ['a value without a list', JSON.stringify({ state: { items: 'nope' }, version: 0 })],
    ['a list of entries as an object', JSON.stringify({ state: { items: { 0: entry(1) } }, version: 0 })],
    ['a state that is null', JSON.stringify({ state: null, version: 0 })],
  ])('ignores %s, leaving it stored until the next change', async (_, text) => {
    const store = await start(text);
    expect(store.getState().items).toEqual([]);
    expect(localStorage.getItem(KEY)).toBe(text);

    store.getState().add(entry(7));
    expect(stored()).toEqual({ state: { items: [entry(7)] }, version: 0 });
  });

  const withItems = (items: unknown) => JSON.stringify({ state: { items }, version: 0 });
  it.each([
    ['null and a number', [entry(1), null, 7, entry(2)], [entry(1), entry(2)]],
    ['text and a list', ['/music/song-3.mp3', [entry(3)], entry(2)], [entry(2)]],
    ['an id that is a number', [{ ...entry(1), id: 1 }, entry(2)], [entry(2)]],
    ['a file that is null', [{ ...entry(1), file: null }, entry(2)], [entry(2)]],
    ['a link inside an object', [{ ...entry(1), url: { href: 'https://youtu.be/1' } }, entry(2)], [entry(2)]],
    ['a time that is text', [{ ...entry(1), at: '2024-01-01' }, entry(2)], [entry(2)]],
    ['a time that is null (JSON for infinity)', [{ ...entry(1), at: null }], []],
    [
      'tags, source, quality and list of the wrong type, as their defaults',
      [{ ...entry(1), artist: null, thumbnail: 7, source: 'vimeo', quality: 320, list: 5, extra: { kept: true } }],
      [{ ...entry(1), source: 'other', extra: { kept: true } }],
    ],
    ['an entry stored before entries named their list', [{ ...entry(5), list: undefined }], [entry(5)]],
    ['a title that is not text, as the file name', [{ ...entry(4), title: ['Song'] }], [{ ...entry(4), title: 'song-4' }]],
  ])('keeps each stored entry it can read beside %s', async (_, items, kept) => {
    const store = await start(withItems(items));
    expect(store.getState().items).toEqual(kept);
  });

  it('keeps the files found gone in memory only, and a new download of one is no longer gone', async () => {
    const store = await start();
    store.getState().add(entry(1));
    store.getState().add(entry(2));
    store.getState().setMissing(['/music/song-1.mp3', '/music/song-2.mp3', '/music/song-1.mp3']);
    const both = store.getState().missing;
    expect([...both]).toEqual(['/music/song-1.mp3', '/music/song-2.mp3']);
    // The same answer again keeps the same set: no row redraws.
    store.getState().setMissing(['/music/song-2.mp3', '/music/song-1.mp3']);
    expect(store.getState().missing).toBe(both);

    store.getState().add(entry(3, { file: '/music/song-1.mp3' }));
    expect([...store.getState().missing]).toEqual(['/music/song-2.mp3']);
    store.getState().markMissing('/music/song-1.mp3');
    expect([...store.getState().missing]).toEqual(['/music/song-2.mp3', '/music/song-1.mp3']);
    expect(stored().state).toEqual({ items: store.getState().items });
  });

  it('keeps working in memory when local storage refuses', async () => {
    const store = await start(JSON.stringify({ state: { items: [entry(1)] }, version: 0 }));
    const failing = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    try {
      store.getState().add(entry(2));
      expect(ids(store.getState().items)).toEqual(['id-2', 'id-1']);
    } finally {
      failing.mockRestore();
    }
  });
});
