import { invoke } from '../bridge';
import type { Quality, TrackInfo } from '../wire';
import { onEvent } from './queueEvents';
import { pump } from './queueScheduler';
import { isActiveStage, isFinishedStage, patchItem, useQueueStore, type QueueItem } from './useQueueStore';

const get = useQueueStore.getState;
const set = useQueueStore.setState;

function add(url: string, info: TrackInfo | null, quality: Quality, edited = false): string {
  const id = crypto.randomUUID();
  const seq = get().lastSeq + 1;
  const item: QueueItem = {
    id,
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
  };
  const { order, byId } = get();
  set({ order: [id, ...order], byId: { ...byId, [id]: item }, lastSeq: seq });
  pump();
  return id;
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
export const queue = { add, cancel, retry, remove, restore, fileDeleted, clearFinished, stopAll, pump, onEvent };
