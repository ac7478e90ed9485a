import type { ChosenRecording, DownloadProgress, SavedTrack } from '../wire';
import { downloadFinished } from './downloadFinished';
import { batchJobEnded } from './playlistBatches';
import { pump } from './queueScheduler';
import { isActiveStage, isFinishedStage, useQueueStore, type QueueItem } from './useQueueStore';

const get = useQueueStore.getState;
const set = useQueueStore.setState;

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
export function onEvent(p: DownloadProgress): void {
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
    if (p.stage === 'done' && file) downloadFinished(item, file, p.message, next.track);
  } finally {
    if (finished) {
      pump();
      batchJobEnded(next, file, next.track);
    }
  }
}
