import { create } from 'zustand';
import { invoke, isDeskHost } from '../bridge';
import { notifyFinished } from '../feedback/finishNotification';
import { toast } from '../feedback/useToastStore';
import { t, tr } from '../i18n/t';
import { fileTitle, linkKind } from '../lib/links';
import type {
  ActiveStage,
  ChosenRecording,
  DownloadProgress,
  DownloadReq,
  FinishedStage,
  Quality,
  SavedTrack,
  TrackInfo,
} from '../wire';
import { useHistoryStore } from './useHistoryStore';
import { useSettingsStore } from '../settings/useSettingsStore';
import { failureText } from '../lib/failureText';

export type Stage = 'queued' | ActiveStage | FinishedStage;

/** One requested download. */
export interface QueueItem {
  id: string;
  /** The backend job of the latest start; null until first started, kept after the job ends. */
  jobId: string | null;
  url: string;
  /** null: the backend looks the link up itself. */
  info: TrackInfo | null;
  /** The user changed the tags by hand. */
  edited: boolean;
  quality: Quality;
  stage: Stage;
  percent: number;
  speed: string;
  eta: string;
  /** Last status or error, usually a message code. */
  message: string;
  /** Full path of the finished file, once an event has reported one. */
  file: string | null;
  /** The YouTube recording the current job took, once an event has reported one; a new start forgets it. */
  recording?: ChosenRecording;
  /**
   * The saved track as the job's metadata names it, from its "done" event: the title, artist and
   * cover of an item queued without `info`. A new start forgets it.
   */
  track?: SavedTrack;
  /** The saved `file` was deleted from disk since; a new start forgets it. */
  fileDeleted?: boolean;
  /**
   * Its place in the order of adding: a count that grows with every `add` of this run. `restore`
   * puts a removed item back by it; an item made otherwise has none and goes back at the end.
   */
  seq?: number;
}

/**
 * The list is kept as ids plus a table, so that a progress event replaces one item object: a list
 * selecting `order` stays put and only the row selecting `byId[id]` redraws.
 */
export interface QueueState {
  /** Item ids, newest first. */
  order: string[];
  byId: Record<string, QueueItem>;
  /** Job id -> item id, from a job's start to its finished-stage event; outlives item removal. */
  jobs: Record<string, string>;
}

const initialState: QueueState = { order: [], byId: {}, jobs: {} };

/** The in-memory queue; it starts empty at every launch. */
export const useQueueStore = create<QueueState>()(() => initialState);

const kActive: readonly string[] = ['downloading', 'converting', 'tagging'] satisfies ActiveStage[];
const kFinished: readonly string[] = ['done', 'error', 'cancelled'] satisfies FinishedStage[];

/** Stages that hold one of the `parallel` slots. */
export const isActiveStage = (stage: string): stage is ActiveStage => kActive.includes(stage);
export const isFinishedStage = (stage: string): stage is FinishedStage => kFinished.includes(stage);

const get = useQueueStore.getState;
const set = useQueueStore.setState;

/** Replaces one item object, leaving `order` and every other item as they are. */
function patch(id: string, change: Partial<QueueItem>): void {
  const { byId } = get();
  const item = byId[id];
  if (item) set({ byId: { ...byId, [id]: { ...item, ...change } } });
}

function requestFor(item: QueueItem, jobId: string): DownloadReq {
  const s = useSettingsStore.getState().s;
  return {
    id: jobId,
    url: item.url,
    out_dir: s.outDir,
    quality: item.quality,
    crop_thumb: s.crop,
    info: item.info,
    edited: item.edited,
    name_tpl: s.nameTpl,
    artist_folder: s.artistFolder,
    dup: s.dup,
    speed_limit: s.speed,
    cookies_browser: s.cookies,
    proxy: s.proxy,
  };
}

/** The setting `parallel` as a slot count; a stored value that is not a number of at least 1 counts as 1. */
function slots(): number {
  const n = Math.floor(Number(useSettingsStore.getState().s.parallel));
  return n >= 1 ? n : 1;
}

/** A start that the backend refused: the item fails with that text, unless it has moved on since. */
function startRejected(itemId: string, jobId: string, err: unknown): void {
  const { byId, jobs } = get();
  const item = byId[itemId];
  if (jobs[jobId] !== undefined) {
    const rest = { ...jobs };
    delete rest[jobId];
    set({ jobs: rest });
  }
  if (item && item.jobId === jobId && item.stage !== 'cancelled') {
    patch(itemId, { stage: 'error', message: failureText(err) });
  }
  pump();
}

/** The scheduler step: starts the oldest waiting items while fewer than `parallel` are active. */
function pump(): void {
  const limit = slots();
  const { order, byId, jobs } = get();
  let running = order.reduce((n, id) => n + (isActiveStage(byId[id]?.stage ?? '') ? 1 : 0), 0);
  if (running >= limit) return;

  const nextById = { ...byId };
  const nextJobs = { ...jobs };
  const starts: { itemId: string; req: DownloadReq }[] = [];
  // Oldest first: new items go to the front, and a retried item keeps its place.
  for (let i = order.length - 1; i >= 0 && running < limit; i--) {
    const id = order[i]!;
    const item = nextById[id];
    if (!item || item.stage !== 'queued') continue;
    running++;
    const jobId = crypto.randomUUID();
    nextJobs[jobId] = id;
    const next: QueueItem = {
      ...item,
      stage: 'downloading',
      percent: 0,
      speed: '',
      eta: '',
      message: '@m_downloading',
      jobId,
      recording: undefined,
      track: undefined,
      fileDeleted: undefined,
    };
    nextById[id] = next;
    starts.push({ itemId: id, req: requestFor(next, jobId) });
  }
  if (starts.length === 0) return;
  set({ byId: nextById, jobs: nextJobs });

  // Not awaited: each job's result arrives as its events; a rejection means it never started.
  for (const { itemId, req } of starts) {
    invoke('start_download', { req }).catch((err: unknown) => startRejected(itemId, req.id, err));
  }
}

/**
 * A job finished with a file: history entry, toast, and the desktop notification when wanted. The
 * entry names the track by the item's info, else by what the job's metadata said (`track`), and
 * only then by the file's name.
 */
function completed(item: QueueItem, file: string, message: string, track: SavedTrack | undefined): void {
  const name = fileTitle(file);
  useHistoryStore.getState().add({
    id: item.id,
    url: item.url,
    file,
    title: item.info?.title || track?.title || name,
    artist: item.info?.artist || track?.artist || '',
    thumbnail: item.info?.thumbnail || track?.thumbnail || '',
    source: item.info?.source || linkKind(item.url),
    quality: item.quality,
    at: Date.now(),
  });

  const action = {
    label: t('toast.show'),
    fn: () => {
      invoke('reveal_file', { path: file }).catch((err: unknown) => toast.failure(err));
    },
  };
  const text = t('toast.done', { name });
  const warning = tr(message);
  if (warning === '') toast.success(text, { action });
  else toast.warning(`${text} · ${warning}`, { action });

  if (useSettingsStore.getState().s.notify && isDeskHost()) void notifyFinished(name);
}

/** The event's recording when it is one: three texts. It came from a tool's output, so anything else is dropped. */
function chosenRecording(value: unknown): ChosenRecording | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { title, channel, url } = value as Record<string, unknown>;
  if (typeof title !== 'string' || typeof channel !== 'string' || typeof url !== 'string') return undefined;
  return { title, channel, url };
}

/** A web picture's link, or "": a link from a tool's output goes into an image only when it is http or https. */
function pictureLink(value: string): string {
  try {
    const { protocol } = new URL(value);
    return protocol === 'https:' || protocol === 'http:' ? value : '';
  } catch {
    return '';
  }
}

/** The event's saved track when it is one: three texts. It came from a tool's output, so anything else is dropped. */
function savedTrack(value: unknown): SavedTrack | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { title, artist, thumbnail } = value as Record<string, unknown>;
  if (typeof title !== 'string' || typeof artist !== 'string' || typeof thumbnail !== 'string') return undefined;
  return { title, artist, thumbnail: pictureLink(thumbnail) };
}

/** Applies one "download-progress" payload; an event without a recording keeps the one the item has. */
function onEvent(p: DownloadProgress): void {
  if (!p || typeof p.id !== 'string' || !(isActiveStage(p.stage) || isFinishedStage(p.stage))) return;
  const finished = isFinishedStage(p.stage);
  const { byId, jobs } = get();
  const itemId = jobs[p.id];
  if (itemId === undefined) return;
  let nextJobs = jobs;
  if (finished) {
    nextJobs = { ...jobs };
    delete nextJobs[p.id];
  }

  // Only the item's current job speaks for it, and a cancelled item hears nothing more.
  const item = byId[itemId];
  if (!item || item.jobId !== p.id || item.stage === 'cancelled') {
    if (finished) set({ jobs: nextJobs });
    return;
  }

  const file = p.file ? p.file : null;
  const next: QueueItem = {
    ...item,
    stage: p.stage,
    percent: p.percent,
    speed: p.speed,
    eta: p.eta,
    message: p.message,
    file: file ?? item.file,
    recording: chosenRecording(p.recording) ?? item.recording,
    track: p.stage === 'done' ? savedTrack(p.track) : item.track,
  };
  set({ jobs: nextJobs, byId: { ...byId, [itemId]: next } });
  try {
    if (p.stage === 'done' && file) completed(item, file, p.message, next.track);
  } finally {
    if (finished) pump();
  }
}

/** The last `seq` given to an added item. */
let lastSeq = 0;

function add(url: string, info: TrackInfo | null, quality: Quality, edited = false): string {
  const id = crypto.randomUUID();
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
    seq: ++lastSeq,
  };
  const { order, byId } = get();
  set({ order: [id, ...order], byId: { ...byId, [id]: item } });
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
  patch(id, { stage: 'cancelled', message: '' });
  if (!waiting && item.jobId) {
    invoke('cancel_download', { id: item.jobId }).catch(() => {});
    pump();
  }
}

/** Puts a finished item back in line at its old place. */
function retry(id: string): void {
  const item = get().byId[id];
  if (!item || !isFinishedStage(item.stage)) return;
  patch(id, { stage: 'queued', percent: 0, message: '' });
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

export const queue = { add, cancel, retry, remove, restore, fileDeleted, clearFinished, stopAll, pump, onEvent };

/** Items waiting or in an active stage. */
export function selectActiveCount(s: QueueState): number {
  let n = 0;
  for (const id of s.order) {
    const stage = s.byId[id]?.stage;
    if (stage === 'queued' || (stage !== undefined && isActiveStage(stage))) n++;
  }
  return n;
}

/** Mean percent over the waiting (as 0) and active items, rounded; -1 when there are none. */
export function selectOverallPercent(s: QueueState): number {
  let n = 0;
  let sum = 0;
  for (const id of s.order) {
    const item = s.byId[id];
    if (!item) continue;
    if (item.stage === 'queued') n++;
    else if (isActiveStage(item.stage)) {
      n++;
      sum += item.percent;
    }
  }
  return n === 0 ? -1 : Math.round(sum / n);
}

type Summary = { active: number; queued: number; done: number };
let lastSummary: Summary = { active: 0, queued: 0, done: 0 };

/**
 * Counts for the queue header: active, waiting and done items. The same object comes back while the
 * counts stay the same, so a component may select it directly.
 */
export function selectSummary(s: QueueState): Summary {
  const summary = { active: 0, queued: 0, done: 0 };
  for (const id of s.order) {
    const stage = s.byId[id]?.stage;
    if (stage === 'queued') summary.queued++;
    else if (stage === 'done') summary.done++;
    else if (stage !== undefined && isActiveStage(stage)) summary.active++;
  }
  const last = lastSummary;
  if (summary.active === last.active && summary.queued === last.queued && summary.done === last.done) return last;
  return (lastSummary = summary);
}
