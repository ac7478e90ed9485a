import { invoke, isDeskHost } from '../bridge';
import { notifyFinished } from '../feedback/finishNotification';
import { toast } from '../feedback/useToastStore';
import { t, tr } from '../i18n/t';
import { fileTitle, linkKind } from '../lib/links';
import { useSettingsStore } from '../settings/useSettingsStore';
import type { SavedTrack } from '../wire';
import { useHistoryStore } from './useHistoryStore';
import type { QueueItem } from './useQueueStore';

/**
 * The history entry of a saved file. It names the track by the item's info, else by what the job's
 * metadata said (`track`), and only then by the file's name.
 */
function saveToHistory(item: QueueItem, file: string, track: SavedTrack | undefined): void {
  useHistoryStore.getState().add({
    id: item.id,
    url: item.url,
    file,
    title: item.info?.title || track?.title || fileTitle(file),
    artist: item.info?.artist || track?.artist || '',
    thumbnail: item.info?.thumbnail || track?.thumbnail || '',
    source: item.info?.source || linkKind(item.url),
    quality: item.quality,
    list: item.list?.name ?? '',
    at: Date.now(),
  });
}

/** "Downloaded: NAME", with "Show" to reveal the file; a warning toast when the job ended with one (`message`). */
function toastSaved(file: string, message: string): void {
  const action = {
    label: t('toast.show'),
    fn: () => {
      invoke('reveal_file', { path: file }).catch((err: unknown) => toast.failure(err));
    },
  };
  const text = t('toast.done', { name: fileTitle(file) });
  const warning = tr(message);
  if (warning === '') toast.success(text, { action });
  else toast.warning(`${text} · ${warning}`, { action });
}

/** A job finished with a file: its history entry, its toast, and the desktop notification when wanted. */
export function downloadFinished(item: QueueItem, file: string, message: string, track: SavedTrack | undefined): void {
  saveToHistory(item, file, track);
  toastSaved(file, message);
  if (useSettingsStore.getState().s.notify && isDeskHost()) void notifyFinished(fileTitle(file));
}
