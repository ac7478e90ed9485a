import { memo } from 'react';
import { ExternalLink, FolderOpen, ListMusic, RotateCcw, Trash2, X } from 'lucide-react';
import { invoke, openUrl } from '../../bridge';
import { FailureDetails } from '../../feedback/FailureDetails';
import { ProgressBar } from '../../feedback/ProgressBar';
import { toast } from '../../feedback/useToastStore';
import { failureParts, t, tr } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import { IconButton } from '../../kit/IconButton';
import { Tooltip } from '../../kit/Tooltip';
import { baseName, linkKind } from '../../lib/links';
import { shortLink } from '../../lib/shortLink';
import { queue } from '../../stores/queueActions';
import { isActiveStage, isFinishedStage, useQueueStore, type QueueItem } from '../../stores/useQueueStore';
import type { ChosenRecording, ListPlace } from '../../wire';
import { Cover } from '../../kit/Cover';
import '../../kit/surface.css';
import './QueueRow.css';

/** A speed or time-left text worth showing: yt-dlp writes "Unknown" when it cannot tell. */
const known = (text: string) => text !== '' && !/unknown/i.test(text);

/**
 * The row's title: the track's title (from the item's info, else as its finished job named it),
 * else the saved file's name, else the link's site and short form.
 */
export function rowTitle(item: QueueItem): string {
  return item.info?.title || item.track?.title || (item.file ? baseName(item.file) : '') || shortLink(item.url);
}

/** The line under the title, by stage. */
export function statusText(item: QueueItem): string {
  const message = tr(item.message);
  switch (item.stage) {
    case 'queued':
      return t('st.queued');
    case 'downloading': {
      const parts: string[] = [];
      if (item.percent > 0) parts.push(`${Math.round(item.percent)}%`);
      if (known(item.speed)) parts.push(item.speed);
      if (known(item.eta)) parts.push(t('st.eta', { eta: item.eta }));
      if (parts.length > 0) return parts.join(' · ');
      return message || t('st.starting');
    }
    case 'converting':
      return t('st.converting');
    case 'tagging':
      return message;
    case 'done': {
      const named = item.info?.artist || item.track?.artist;
      const artist = named ? `${named} · ` : '';
      if (item.fileDeleted) return artist + t('st.fileDeleted');
      const saved = t('st.saved', { file: baseName(item.file ?? '') });
      return artist + saved + (message ? ` · ${message}` : '');
    }
    case 'error':
      return message;
    case 'cancelled':
      return t('st.cancelled');
  }
}

/**
 * The recording's link as the browser may get it, or null: only http and https on YouTube's hosts,
 * since the link came from a tool's output. The parsed form goes out, so what was checked is what opens.
 */
export function videoLink(url: string): string | null {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return null;
  }
  if (parsed.protocol !== 'https:' && parsed.protocol !== 'http:') return null;
  return linkKind(parsed.href) === 'youtube' ? parsed.href : null;
}

function openVideo(link: string) {
  openUrl(link).catch((err: unknown) => toast.failure(err));
}

/** "from: <video title> · <channel>" under the row's title, with a button that opens the video. */
function RecordingLine({ recording }: { recording: ChosenRecording }) {
  const named = [recording.title, recording.channel].filter((part) => part !== '').join(' · ');
  const text = t('queue.from', { d: named || recording.url });
  const link = videoLink(recording.url);
  return (
    <div className="queue-row__from">
      <Tooltip label={text}>
        <span className="queue-row__from-text selectable">{text}</span>
      </Tooltip>
      {link && (
        <IconButton
          className="queue-row__open"
          label={t('act.openVideo')}
          icon={<ExternalLink />}
          onClick={() => openVideo(link)}
        />
      )}
    </div>
  );
}

/** "<album or playlist> · 3/12": where in its list the track was picked. */
function ListLine({ list }: { list: ListPlace }) {
  const text = t('queue.inList', { name: list.name || t('pl.title'), n: list.position, m: list.count });
  return (
    <p className="queue-row__list">
      <ListMusic size={14} aria-hidden />
      <span className="queue-row__list-text">{text}</span>
    </p>
  );
}

function reveal(file: string) {
  invoke('reveal_file', { path: file }).catch((err: unknown) => toast.failure(err));
}

/** Takes a finished item off the list, with an undo on the toast. */
function removeWithUndo(item: QueueItem) {
  queue.remove(item.id);
  toast.info(t('toast.removed'), { action: { label: t('undo'), fn: () => queue.restore([item]) } });
}

/** One queue item. It follows only its own item, so a progress event redraws only its row. */
export const QueueRow = memo(function QueueRow({ id }: { id: string }) {
  useLanguage();
  const item = useQueueStore((s) => s.byId[id]);
  if (!item) return null;

  const { stage } = item;
  const title = rowTitle(item);
  const active = isActiveStage(stage);
  const finished = isFinishedStage(stage);
  const saved = stage === 'done' && !item.fileDeleted;
  return (
    <li className={cx('queue-row surface-card', stage === 'error' && 'queue-row--error')} data-stage={stage}>
      <Cover src={item.info?.thumbnail || item.track?.thumbnail || ''} size={56} done={saved} />
      <div className="queue-row__body">
        <p className="queue-row__title selectable">{title}</p>
        {item.list && <ListLine list={item.list} />}
        {item.recording && <RecordingLine recording={item.recording} />}
        <p className={cx('queue-row__status', stage === 'error' && 'queue-row__status--error selectable')}>
          {statusText(item)}
        </p>
        {stage === 'error' && <FailureDetails detail={failureParts(item.message).detail} className="queue-row__details" />}
        {active && (
          <ProgressBar
            value={item.percent}
            indeterminate={!(stage === 'downloading' && item.percent > 0)}
            label={title}
          />
        )}
      </div>
      <div className="queue-row__actions">
        {saved && item.file && (
          <IconButton label={t('act.reveal')} icon={<FolderOpen size={20} />} onClick={() => reveal(item.file!)} />
        )}
        {(stage === 'error' || stage === 'cancelled') && (
          <IconButton label={t('act.retry')} icon={<RotateCcw size={20} />} onClick={() => queue.retry(id)} />
        )}
        {finished ? (
          <IconButton label={t('act.remove')} icon={<Trash2 size={20} />} onClick={() => removeWithUndo(item)} />
        ) : (
          <IconButton label={t('act.cancel')} icon={<X size={20} />} tone="danger" onClick={() => queue.cancel(id)} />
        )}
      </div>
    </li>
  );
});
