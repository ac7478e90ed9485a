import { invoke } from '../../bridge';
import { toast } from '../../feedback/useToastStore';
import { t } from '../../i18n/t';
import { toolGate } from '../../stores/toolGate';
import { useHistoryStore, type HistoryEntry } from '../../stores/useHistoryStore';
import { queue } from '../../stores/queueActions';
import { noteIfMissing } from './missingFiles';

/** Shows the entry's file in the file manager; a refusal becomes an error toast, and a gone file is marked. */
export function revealEntry(entry: HistoryEntry): void {
  invoke('reveal_file', { path: entry.file }).catch((err: unknown) => {
    noteIfMissing(entry.file, err);
    toast.failure(err);
  });
}

/** Queues the entry's link anew at its quality, without track info: the backend looks it up afresh. */
export function downloadAgain(entry: HistoryEntry): void {
  if (!toolGate()) return;
  queue.add(entry.url, null, entry.quality);
  toast.success(t('toast.added', { n: 1 }));
}

/** Forgets the entry, with an undo on the toast that puts back what went. */
export function removeWithUndo(entry: HistoryEntry): void {
  const history = useHistoryStore.getState();
  // `remove` takes every entry of the id, so the undo restores every one of them.
  const removed = history.items.filter((x) => x.id === entry.id);
  history.remove(entry.id);
  const gone = removed.length > 0 ? removed : [entry];
  toast.info(t('toast.removed'), {
    action: { label: t('undo'), fn: () => gone.forEach((x) => useHistoryStore.getState().restore(x)) },
  });
}

/**
 * Deletes the entry's file from disk; only once the backend has done so does the entry go, and the
 * queue's rows that saved the file say it is deleted.
 */
export async function deleteEntryFile(entry: HistoryEntry): Promise<void> {
  try {
    await invoke('delete_file', { path: entry.file });
  } catch (err) {
    toast.failure(err);
    return;
  }
  useHistoryStore.getState().remove(entry.id);
  queue.fileDeleted(entry.file);
  toast.success(t('toast.fileDeleted'));
}
