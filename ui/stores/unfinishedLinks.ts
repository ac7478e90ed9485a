import type { StorageValue } from 'zustand/middleware';
import { QUALITIES, SOURCES, type Quality, type TrackInfo } from '../wire';
import { guardedStorage } from '../settings/guardedStorage';
import { isFiniteNumber, isFlag, isText, oneOf, readList, readRecord, recordOf, type Checks } from '../settings/storedMembers';
import { isActiveStage, type QueueState } from './useQueueStore';

/**
 * The downloads that had not finished when the user chose to quit, kept in local storage beside
 * the settings until the next start offers them back. The queue itself is never stored.
 */
export interface UnfinishedLink {
  url: string;
  quality: Quality;
  /** The tags the item carried; null when the backend looks the link up itself. */
  info: TrackInfo | null;
  /** The tags were changed by hand. */
  edited: boolean;
}

export const UNFINISHED_KEY = 'tunelift.unfinished';
const VERSION = 1;

type Stored = { links: UnfinishedLink[] };

const isTrackInfo = recordOf<TrackInfo>({
  source: oneOf(SOURCES),
  url: isText,
  title: isText,
  artist: isText,
  album: isText,
  year: isText,
  thumbnail: isText,
  duration: isFiniteNumber,
  artists: (v): v is string[] | undefined => v === undefined || (Array.isArray(v) && v.every(isText)),
});

const LINK_CHECKS: Checks<UnfinishedLink> = {
  url: (v): v is string => isText(v) && v !== '',
  quality: oneOf(QUALITIES),
  info: (v): v is TrackInfo | null => v === null || isTrackInfo(v),
  edited: isFlag,
};

/**
 * A stored link, or null when it cannot be offered again. Tags that cannot be read are left to the
 * backend to look up afresh, and so count as not changed by hand.
 */
function readLink(stored: unknown): UnfinishedLink | null {
  const link = readRecord(stored, LINK_CHECKS, { info: null, edited: false });
  if (link === null) return null;
  const { url, quality, info, edited } = link;
  return { url, quality, info, edited: info !== null && edited };
}

const storage = guardedStorage<Stored>(VERSION, (state) => {
  const links = readList(state.links, readLink);
  return links.length > 0 ? { links } : null;
});

/** The stored links, oldest first, without those that cannot be read; stored text without one is removed. */
export function loadUnfinished(): UnfinishedLink[] {
  const value = storage.getItem(UNFINISHED_KEY) as StorageValue<Stored> | null;
  if (value) return value.state.links;
  storage.removeItem(UNFINISHED_KEY);
  return [];
}

export function forgetUnfinished(): void {
  storage.removeItem(UNFINISHED_KEY);
}

/** The waiting and running items, in the order they were added (oldest first). */
export function unfinishedOf(state: QueueState): UnfinishedLink[] {
  const links: UnfinishedLink[] = [];
  for (let i = state.order.length - 1; i >= 0; i--) {
    const item = state.byId[state.order[i]!];
    if (!item || !(item.stage === 'queued' || isActiveStage(item.stage))) continue;
    links.push({ url: item.url, quality: item.quality, info: item.info, edited: item.edited });
  }
  return links;
}

/**
 * Stores the queue's unfinished links for the next start, after the ones an earlier start offered
 * and the user neither added nor dismissed; a link already there with the same quality is not
 * stored twice.
 */
export function keepUnfinished(state: QueueState): void {
  const links = loadUnfinished();
  const seen = new Set(links.map((l) => `${l.quality} ${l.url}`));
  for (const link of unfinishedOf(state)) {
    const key = `${link.quality} ${link.url}`;
    if (seen.has(key)) continue;
    seen.add(key);
    links.push(link);
  }
  if (links.length === 0) return;
  storage.setItem(UNFINISHED_KEY, { state: { links }, version: VERSION });
}
