import type { StorageValue } from 'zustand/middleware';
import { QUALITIES, type Quality, type Source, type TrackInfo } from '../wire';
import { guardedStorage } from '../settings/guardedStorage';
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

const kSources: readonly unknown[] = ['youtube', 'tiktok', 'spotify', 'other'] satisfies Source[];
const kInfoTexts = ['url', 'title', 'artist', 'album', 'year', 'thumbnail'] as const;

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function isTrackInfo(v: unknown): v is TrackInfo {
  return (
    isRecord(v) &&
    kSources.includes(v.source) &&
    kInfoTexts.every((key) => typeof v[key] === 'string') &&
    typeof v.duration === 'number' &&
    Number.isFinite(v.duration)
  );
}

function isLink(v: unknown): v is UnfinishedLink {
  return (
    isRecord(v) &&
    typeof v.url === 'string' &&
    v.url !== '' &&
    (QUALITIES as readonly unknown[]).includes(v.quality) &&
    (v.info === null || isTrackInfo(v.info)) &&
    typeof v.edited === 'boolean'
  );
}

const storage = guardedStorage<Stored>(
  VERSION,
  (state) => Array.isArray(state.links) && state.links.length > 0 && state.links.every(isLink),
);

/** The stored links, oldest first; stored text that is not such a list is removed. */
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
