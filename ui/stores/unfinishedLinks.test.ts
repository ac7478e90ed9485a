import { beforeEach, describe, expect, it } from 'vitest';
import { queueItem } from '../test/queueItem';
import type { TrackInfo } from '../wire';
import { forgetUnfinished, keepUnfinished, loadUnfinished, UNFINISHED_KEY } from './unfinishedLinks';
import type { QueueItem, QueueState } from './useQueueStore';

const info: TrackInfo = {
  source: 'spotify',
  url: 'https://open.spotify.com/track/t1',
  title: 'Tagged by hand',
  artist: 'Artist',
  album: 'Album',
  year: '2001',
  thumbnail: 'https://i.scdn.co/image/t1',
  duration: 201,
};

/** A queue whose `items` are given oldest first, shown newest first as the store keeps them. */
function queueOf(...items: QueueItem[]): QueueState {
  return {
    order: items.map((x) => x.id).reverse(),
    byId: Object.fromEntries(items.map((x) => [x.id, x])),
    jobs: {},
  };
}

const stored = () => localStorage.getItem(UNFINISHED_KEY);

beforeEach(() => localStorage.clear());

describe('the unfinished links', () => {
  it('keeps the waiting and running items oldest first with their quality and tags, and reads them back', () => {
    keepUnfinished(
      queueOf(
        queueItem('done', { stage: 'done', file: '/m/done.mp3' }),
        queueItem('run', { stage: 'converting', quality: '192' }),
        queueItem('failed', { stage: 'error' }),
        queueItem('edited', { stage: 'queued', url: info.url, info, edited: true, quality: '320' }),
        queueItem('cancelled', { stage: 'cancelled' }),
        queueItem('wait', { stage: 'queued' }),
      ),
    );

    expect(loadUnfinished()).toEqual([
      { url: 'https://youtu.be/run', quality: '192', info: null, edited: false },
      { url: info.url, quality: '320', info, edited: true },
      { url: 'https://youtu.be/wait', quality: 'best', info: null, edited: false },
    ]);
  });

  it('adds to links an earlier start still offers, once each, and stores nothing for a finished queue', () => {
    keepUnfinished(queueOf(queueItem('done', { stage: 'done' })));
    expect(stored()).toBeNull();

    keepUnfinished(queueOf(queueItem('a', { stage: 'downloading' })));
    keepUnfinished(queueOf(queueItem('a', { stage: 'queued' }), queueItem('b', { stage: 'tagging' })));
    expect(loadUnfinished().map((l) => l.url)).toEqual(['https://youtu.be/a', 'https://youtu.be/b']);

    forgetUnfinished();
    expect(stored()).toBeNull();
    expect(loadUnfinished()).toEqual([]);
  });

  const link = { url: 'https://youtu.be/a', quality: 'best', info: null, edited: false };
  const record = (links: unknown) => JSON.stringify({ state: { links }, version: 1 });
  it.each([
    ['text that is not JSON', '{"state":'],
    ['another version', JSON.stringify({ state: { links: [link] }, version: 2 })],
    ['no list', record('https://youtu.be/a')],
    ['an empty list', record([])],
    ['no state', JSON.stringify({ state: null, version: 1 })],
    ['a list as the whole value', JSON.stringify([link])],
    ['only links that cannot be read', record([null, 7, [link], { ...link, quality: '999' }, { ...link, url: '' }, { url: 3 }])],
  ])('ignores and removes %s', (_, text) => {
    localStorage.setItem(UNFINISHED_KEY, text);
    expect(loadUnfinished()).toEqual([]);
    expect(stored()).toBeNull();
  });

  const b = { ...link, url: 'https://youtu.be/b' };
  it.each([
    ['null and a number', [null, link, 5], [link]],
    ['a link without a quality the backend takes', [{ ...link, quality: 320 }, b], [b]],
    ['a link that is a list or text', [['https://youtu.be/x'], 'https://youtu.be/y', b], [b]],
    ['tags without a title, as none', [{ ...link, info: { ...info, title: undefined }, edited: true }], [link]],
    ['tags of an unknown source, as none', [{ ...link, info: { ...info, source: 'x' } }], [link]],
    ['tags that are text, as none', [{ ...link, info: 'Song', edited: 'yes' }], [link]],
    ['a mark of edited tags that is not a flag, as unedited', [{ ...link, info, edited: 1 }], [{ ...link, info }]],
  ])('keeps the links it can read beside %s', (_, links, kept) => {
    localStorage.setItem(UNFINISHED_KEY, record(links));
    expect(loadUnfinished()).toEqual(kept);
  });
});
