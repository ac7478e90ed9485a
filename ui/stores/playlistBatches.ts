import { invoke } from '../bridge';
import { toast } from '../feedback/useToastStore';
import { fileTitle } from '../lib/links';
import type { SavedTrack } from '../wire';
import { isActiveStage, useQueueStore, type BatchTrack, type PlaylistBatch, type QueueItem } from './useQueueStore';

const get = useQueueStore.getState;
const set = useQueueStore.setState;

/** Waiting or running: its job has yet to end. */
const pending = (item: QueueItem | undefined) =>
  item !== undefined && (item.stage === 'queued' || isActiveStage(item.stage));

/** The saved track as the playlist file lists it: named by the picked entry, else by what the job saved. */
function batchTrack(item: QueueItem, file: string, track: SavedTrack | undefined): BatchTrack {
  return {
    track: {
      file,
      duration: item.info?.duration ?? 0,
      artist: item.info?.artist || track?.artist || '',
      title: item.info?.title || track?.title || fileTitle(file),
    },
    out_dir: item.sent?.out_dir ?? '',
    list_folder: item.sent?.list_folder ?? false,
  };
}

/**
 * Writes the batch's M3U8 with its saved tracks in playlist order, in the folder the first of
 * them was sent to; a batch with nothing saved gets none. A refusal shows as a toast.
 */
function savePlaylistFile(batch: PlaylistBatch): void {
  const saved = batch.ids.flatMap((id) => batch.saved[id] ?? []);
  const first = saved[0];
  if (first === undefined) return;
  const list = { name: batch.name, out_dir: first.out_dir, list_folder: first.list_folder, tracks: saved.map((s) => s.track) };
  invoke('save_playlist_file', { list }).catch((err: unknown) => toast.failure(err));
}

/**
 * An item of a playlist batch has reached a final stage (its job ended, was cancelled or never
 * started): a saved track is noted, and once no item of the batch is waiting or running, the
 * playlist file is written.
 */
export function batchJobEnded(item: QueueItem, file: string | null, track?: SavedTrack): void {
  if (item.batch === undefined) return;
  const batch = get().batches[item.batch];
  if (!batch) return;
  let next = batch;
  if (item.stage === 'done' && file) {
    next = { ...batch, saved: { ...batch.saved, [item.id]: batchTrack(item, file, track) } };
    set({ batches: { ...get().batches, [item.batch]: next } });
  }

  const { byId } = get();
  if (!next.ids.some((id) => pending(byId[id]))) savePlaylistFile(next);
}
