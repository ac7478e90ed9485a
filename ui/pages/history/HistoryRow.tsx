import { memo, useState, type CSSProperties } from 'react';
import { FolderOpen, RefreshCw, Trash2, X } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import { IconButton } from '../../kit/IconButton';
import { baseName } from '../../lib/links';
import { useHistoryStore, type HistoryEntry } from '../../stores/useHistoryStore';
import { Cover } from '../../kit/Cover';
import { entryDate } from './entryDate';
import { downloadAgain, removeWithUndo, revealEntry } from './historyActions';
import '../../kit/surface.css';
import './HistoryRow.css';

/** Rows rise one after another, 30 ms apart, up to the ninth; the rest together with it. */
const kRiseStepMs = 30;
export const kRiseSteps = 8;

export interface HistoryRowProps {
  entry: HistoryEntry;
  /** Position in the list, from 0, and the rows the list shows in all (not all of them drawn yet). */
  position: number;
  shown: number;
  /** Position among the rows that rise as they appear; null: the row appears without rising. Only its first value counts. */
  step: number | null;
  onDeleteFile: (entry: HistoryEntry) => void;
}

/**
 * One saved file: cover, title, a line of artist, album or playlist, file name and date (after "File missing" when
 * the file is gone from disk), and its actions (no Delete file for a file that is gone).
 */
export const HistoryRow = memo(function HistoryRow({ entry, position, shown, step, onDeleteFile }: HistoryRowProps) {
  const lang = useLanguage();
  // A row rises when it appears, not when a search moves it up among the first rows.
  const [riseStep] = useState(step);
  const missing = useHistoryStore((s) => s.missing.has(entry.file));
  const details = [entry.artist, entry.list, baseName(entry.file), entryDate(entry.at, lang)].filter((x) => x !== '').join(' · ');
  const rise =
    riseStep === null ? undefined : ({ animationDelay: `${Math.min(riseStep, kRiseSteps) * kRiseStepMs}ms` } satisfies CSSProperties);
  return (
    // The rows after the drawn ones come as the user scrolls: the position and count tell a
    // screen reader how long the list really is.
    <li
      className={cx('history-row surface-card', riseStep !== null && 'history-row--rise', missing && 'history-row--missing')}
      style={rise}
      aria-posinset={position + 1}
      aria-setsize={shown}
    >
      <Cover src={entry.thumbnail} size={56} />
      <div className="history-row__body">
        <p className="history-row__title selectable">{entry.title}</p>
        <p className="history-row__details selectable">
          {missing && (
            <>
              <span className="history-row__missing">{t('hi.missing')}</span>
              {' · '}
            </>
          )}
          {details}
        </p>
      </div>
      <div className="history-row__actions">
        <IconButton label={t('act.reveal')} icon={<FolderOpen size={20} />} onClick={() => revealEntry(entry)} />
        <IconButton label={t('hi.again')} icon={<RefreshCw size={20} />} onClick={() => downloadAgain(entry)} />
        {!missing && (
          <IconButton
            label={t('hi.delFile')}
            icon={<Trash2 size={20} />}
            tone="danger"
            onClick={() => onDeleteFile(entry)}
          />
        )}
        <IconButton label={t('hi.remove')} icon={<X size={20} />} onClick={() => removeWithUndo(entry)} />
      </div>
    </li>
  );
});
