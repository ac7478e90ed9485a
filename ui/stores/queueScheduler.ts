import { invoke } from '../bridge';
import { failureText } from '../lib/failureText';
import { useSettingsStore } from '../settings/useSettingsStore';
import type { DownloadReq } from '../wire';
import { batchJobEnded } from './playlistBatches';
import { isActiveStage, patchItem, useQueueStore, type QueueItem } from './useQueueStore';

const get = useQueueStore.getState;
const set = useQueueStore.setState;

/**
 * The wire's keys are the backend's DownloadReq's; the settings keep the names they are stored
 * under (`crop` is `crop_thumb`, `nameTpl` is `name_tpl`, the CLI's --no-crop and --template).
 */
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
    list: item.list ?? null,
    list_folder: s.listFolder,
    id3v24: s.id3v24,
    lyrics: s.lyrics,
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
    patchItem(itemId, { stage: 'error', message: failureText(err) });
    batchJobEnded(get().byId[itemId]!, null);
  }
  pump();
}

/** The scheduler step: starts the oldest waiting items while fewer than `parallel` are active. */
export function pump(): void {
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
    const started: QueueItem = {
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
    const req = requestFor(started, jobId);
    nextById[id] = { ...started, sent: { out_dir: req.out_dir, list_folder: req.list_folder } };
    starts.push({ itemId: id, req });
  }
  if (starts.length === 0) return;
  set({ byId: nextById, jobs: nextJobs });

  // Not awaited: each job's result arrives as its events; a rejection means it never started.
  for (const { itemId, req } of starts) {
    invoke('start_download', { req }).catch((err: unknown) => startRejected(itemId, req.id, err));
  }
}
