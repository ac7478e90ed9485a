import { memo, type CSSProperties } from 'react';
import { FolderOpen, RefreshCw, Trash2, X } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import { IconButton } from '../../kit/IconButton';
import { baseName } from '../../lib/links';
import { useHistoryStore, type HistoryEntry } from '../../stores/useHistoryStore';
import { Cover } from '../download/Cover';
import { entryDate } from './entryDate';
import { downloadAgain, removeWithUndo, revealEntry } from './historyActions';
import './HistoryRow.css';

/** Rows rise one after another, 30 ms apart, up to the ninth; the rest together with it. */
const kRiseStepMs = 30;
export const kRiseSteps = 8;

export interface HistoryRowProps {
  entry: HistoryEntry;
  /** Position in the shown list, counted up to `kRiseSteps`; null: the row appears without rising. */
  step: number | null;
  onDeleteFile: (entry: HistoryEntry) => void;
}

/**
 * One saved file: cover, title, a line of artist, file name and date (after "File missing" when
 * the file is gone from disk), and its actions (no Delete file for a file that is gone).
 */
export const HistoryRow = memo(function HistoryRow({ entry, step, onDeleteFile }: HistoryRowProps) {
  const lang = useLanguage();
  const missing = useHistoryStore((s) => s.missing.has(entry.file));
  const details = [entry.artist, baseName(entry.file), entryDate(entry.at, lang)].filter((x) => x !== '').join(' · ');
  const rise = step === null ? undefined : ({ animationDelay: `${Math.min(step, kRiseSteps) * kRiseStepMs}ms` } satisfies CSSProperties);
  return (
    <li
      className={cx('history-row', step !== null && 'history-row--rise', missing && 'history-row--missing')}
      style={rise}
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
