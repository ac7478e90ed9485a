import { invoke } from '../bridge';
import type { ListPlace, Quality, TrackInfo } from '../wire';
import { batchJobEnded } from './playlistBatches';
import { onEvent } from './queueEvents';
import { pump } from './queueScheduler';
import { isActiveStage, isFinishedStage, patchItem, useQueueStore, type QueueItem } from './useQueueStore';

const get = useQueueStore.getState;
const set = useQueueStore.setState;

/** A waiting item for the next `seq`; `extra` adds its list place and batch. */
function newItem(
  url: string,
  info: TrackInfo | null,
  quality: Quality,
  edited: boolean,
  seq: number,
  extra: Partial<QueueItem> = {},
): QueueItem {
  return {
    id: crypto.randomUUID(),
    jobId: null,
    url,
    info,
    edited,
    quality,
    stage: 'queued',
    percent: 0,
    speed: '',
    eta: '',
    message: '',
    file: null,
    seq,
    ...extra,
  };
}

/** Puts the items, in the order they were made, at the front of the list and starts what may start. */
function insert(items: QueueItem[]): void {
  const { order, byId, lastSeq } = get();
  const nextById = { ...byId };
  for (const item of items) nextById[item.id] = item;
  const newest = items.map((item) => item.id).reverse();
  set({ order: [...newest, ...order], byId: nextById, lastSeq: lastSeq + items.length });
  pump();
}

function add(url: string, info: TrackInfo | null, quality: Quality, edited = false): string {
  const item = newItem(url, info, quality, edited, get().lastSeq + 1);
  insert([item]);
  return item.id;
}

/** A track picked from an album or playlist: its own link, its metadata and its place in the list. */
export interface PickedTrack {
  url: string;
  info: TrackInfo;
  list: ListPlace;
}

/**
 * Queues the tracks picked from one album or playlist, in its order. A playlist's become one
 * batch, whose playlist file is written once all their jobs have ended.
 */
function addPicked(tracks: readonly PickedTrack[], quality: Quality): void {
  const first = tracks[0];
  if (first === undefined) return;
  const batch = first.list.kind === 'playlist' ? crypto.randomUUID() : undefined;
  const seq = get().lastSeq;
  const items = tracks.map((track, i) => {
    const extra: Partial<QueueItem> = batch === undefined ? { list: track.list } : { list: track.list, batch };
    return newItem(track.url, track.info, quality, false, seq + i + 1, extra);
  });
  if (batch !== undefined) {
    const record = { name: first.list.name, ids: items.map((item) => item.id), saved: {} };
    set({ batches: { ...get().batches, [batch]: record } });
  }
  insert(items);
}

/**
 * Cancels a waiting or active item. A waiting one just leaves the line; a running one asks the
 * backend to stop and frees its slot at once, before the backend has stopped the job.
 */
function cancel(id: string): void {
  const item = get().byId[id];
  if (!item || isFinishedStage(item.stage)) return;
  const waiting = item.stage === 'queued';
  patchItem(id, { stage: 'cancelled', message: '' });
  if (!waiting && item.jobId) {
    invoke('cancel_download', { id: item.jobId }).catch(() => {});
    pump();
  }
  batchJobEnded(get().byId[id]!, null);
}

/** Puts a finished item back in line at its old place. */
function retry(id: string): void {
  const item = get().byId[id];
  if (!item || !isFinishedStage(item.stage)) return;
  patchItem(id, { stage: 'queued', percent: 0, message: '' });
  pump();
}

function remove(id: string): void {
  const { order, byId } = get();
  if (!byId[id]) return;
  const rest = { ...byId };
  delete rest[id];
  set({ order: order.filter((x) => x !== id), byId: rest });
}

/**
 * The undo of `remove`: puts back the items not in the list, each before the first item added
 * earlier than it, which is where it was, whatever was added or put back meanwhile.
 */
function restore(items: QueueItem[]): void {
  const { order, byId } = get();
  const nextOrder = [...order];
  const nextById = { ...byId };
  for (const item of items) {
    if (nextById[item.id]) continue;
    nextById[item.id] = item;
    // Items without a `seq` are never "added earlier", and one without a `seq` finds none.
    const at = nextOrder.findIndex((id) => (nextById[id]?.seq ?? Infinity) < (item.seq ?? -Infinity));
    if (at < 0) nextOrder.push(item.id);
    else nextOrder.splice(at, 0, item.id);
  }
  if (nextOrder.length !== order.length) set({ order: nextOrder, byId: nextById });
}

/** The file at `path` was deleted from disk: the finished items that saved it say so from now on. */
function fileDeleted(path: string): void {
  const { byId } = get();
  let nextById = byId;
  for (const [id, item] of Object.entries(byId)) {
    if (item.stage !== 'done' || item.file !== path || item.fileDeleted) continue;
    if (nextById === byId) nextById = { ...byId };
    nextById[id] = { ...item, fileDeleted: true };
  }
  if (nextById !== byId) set({ byId: nextById });
}

/** Forgets every finished item; waiting and active ones stay, files on disk are not touched. */
function clearFinished(): void {
  const { order, byId } = get();
  const keep = order.filter((id) => !isFinishedStage(byId[id]?.stage ?? 'done'));
  if (keep.length === order.length) return;
  const nextById: Record<string, QueueItem> = {};
  for (const id of keep) nextById[id] = byId[id]!;
  set({ order: keep, byId: nextById });
}

/**
 * Cancels every item that was waiting or active when it began, newest first. Cancelling a running
 * item pumps, which may start an older waiting one; `cancel` reads that item's state when the walk
 * reaches it and stops the new job too, so nothing waits or runs at the end.
 */
function stopAll(): void {
  const { order, byId } = get();
  for (const id of order) {
    const stage = byId[id]?.stage;
    if (stage === 'queued' || (stage !== undefined && isActiveStage(stage))) cancel(id);
  }
}

/** The queue's actions; `pump` and `onEvent` are the scheduler's step and the jobs' event reducer. */
export const queue = { add, addPicked, cancel, retry, remove, restore, fileDeleted, clearFinished, stopAll, pump, onEvent };
