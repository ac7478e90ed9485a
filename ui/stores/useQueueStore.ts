import { create } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import {
  ACTIVE_STAGES,
  FINISHED_STAGES,
  type ActiveStage,
  type ChosenRecording,
  type FinishedStage,
  type ListPlace,
  type PlaylistFileTrack,
  type Quality,
  type SavedTrack,
  type TrackInfo,
} from '../wire';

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
  /** The track's place in the album or playlist it was picked from. */
  list?: ListPlace;
  /** The playlist batch (`QueueState.batches`) it belongs to. */
  batch?: string;
  /** The save folder and the list-folder choice its latest start sent, which its playlist file follows. */
  sent?: { out_dir: string; list_folder: boolean };
  /**
   * Its place in the order of adding: a count that grows with every `add` of this run. `restore`
   * puts a removed item back by it; an item made otherwise has none and goes back at the end.
   */
  seq?: number;
}

/** A saved track of a playlist batch, with the folder choices its job was sent with. */
export interface BatchTrack {
  track: PlaylistFileTrack;
  out_dir: string;
  list_folder: boolean;
}

/**
 * The tracks picked together from one playlist: once all of their jobs have ended, the playlist's
 * M3U8 is written with the saved ones, and written again when a retried one ends.
 */
export interface PlaylistBatch {
  /** The playlist's name. */
  name: string;
  /** Its items, in playlist order. */
  ids: string[];
  /** Item id -> its saved track, for the items whose latest job saved one. */
  saved: Record<string, BatchTrack>;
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

/** The store holds the list and the count behind `seq`, so a reset of the store starts both anew. */
export interface QueueStoreState extends QueueState {
  /** The last `seq` given to an added item. */
  lastSeq: number;
  /** Playlist batches by id; they outlive their items' removal. */
  batches: Record<string, PlaylistBatch>;
}

const initialState: QueueStoreState = { order: [], byId: {}, jobs: {}, batches: {}, lastSeq: 0 };

/**
 * The in-memory queue; it starts empty at every launch. Its actions are `queue` (`queueActions.ts`),
 * driven by the scheduler (`queueScheduler.ts`) and the jobs' events (`queueEvents.ts`).
 */
export const useQueueStore = create<QueueStoreState>()(() => initialState);

const kActive: readonly string[] = ACTIVE_STAGES;
const kFinished: readonly string[] = FINISHED_STAGES;

/** Stages that hold one of the `parallel` slots. */
export const isActiveStage = (stage: string): stage is ActiveStage => kActive.includes(stage);
export const isFinishedStage = (stage: string): stage is FinishedStage => kFinished.includes(stage);

/** Replaces one item object, leaving `order` and every other item as they are. */
export function patchItem(id: string, change: Partial<QueueItem>): void {
  const { byId } = useQueueStore.getState();
  const item = byId[id];
  if (item) useQueueStore.setState({ byId: { ...byId, [id]: { ...item, ...change } } });
}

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

export type QueueSummary = { active: number; queued: number; done: number };

/** Counts for the queue header: active, waiting and done items. A new object each time: select it with `useQueueSummary`. */
export function selectSummary(s: QueueState): QueueSummary {
  const summary = { active: 0, queued: 0, done: 0 };
  for (const id of s.order) {
    const stage = s.byId[id]?.stage;
    if (stage === 'queued') summary.queued++;
    else if (stage === 'done') summary.done++;
    else if (stage !== undefined && isActiveStage(stage)) summary.active++;
  }
  return summary;
}

/** The queue header's counts; the same object while they stay the same, so a progress event redraws nothing. */
export const useQueueSummary = (): QueueSummary => useQueueStore(useShallow(selectSummary));
