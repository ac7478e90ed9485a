import { memo, useCallback, useDeferredValue, useMemo, useState } from 'react';
import { Trash2 } from 'lucide-react';
import { ConfirmDialog } from '../../feedback/ConfirmDialog';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { baseName } from '../../lib/links';
import { useHistoryStore, type HistoryEntry } from '../../stores/useHistoryStore';
import { HistoryEmpty } from './HistoryEmpty';
import { HistoryRow } from './HistoryRow';
import { HistorySearch } from './HistorySearch';
import { deleteEntryFile } from './historyActions';
import { useMissingFilesCheck } from './missingFiles';
import { kHistoryRows, searchHistory } from './searchHistory';
import './HistoryPage.css';

/**
 * A key per row that stays with its entry while the search changes. Entries come from storage and
 * `restore` as they are, so the id and file of two may coincide; the second then gets a count.
 */
function rowKeys(entries: readonly HistoryEntry[]): [string, HistoryEntry][] {
  const seen = new Map<string, number>();
  return entries.map((entry) => {
    const base = `${entry.id}\n${entry.file}`;
    const n = seen.get(base) ?? 0;
    seen.set(base, n + 1);
    return [n === 0 ? base : `${base}\n${n}`, entry];
  });
}

/**
 * Rows drawn with the search at once; the rest of the 200 follow a moment later, so that a
 * keystroke or the page's opening draws one screen of rows within a frame. Only these first rows
 * rise into place: the later ones arrive out of view, where a rise would be unseen and 180
 * animated rows would make every frame of the next second slow.
 */
const kFirstRows = 16;

/** A run of rows; it redraws only when its entries change. */
const HistoryRows = memo(function HistoryRows({
  entries,
  first,
  onDeleteFile,
}: {
  entries: readonly HistoryEntry[];
  /** Position of the first of them in the shown list; null: they appear without rising. */
  first: number | null;
  onDeleteFile: (entry: HistoryEntry) => void;
}) {
  return rowKeys(entries).map(([key, entry], i) => (
    <HistoryRow key={key} entry={entry} step={first === null ? null : first + i} onDeleteFile={onDeleteFile} />
  ));
});

/**
 * The list of saved files: search, show in folder, download again, delete the file, forget the
 * entry, clear all; entries whose file is gone say so, checked as the page opens and whenever the
 * window gains the focus. The search text and the open confirmations live and die with the page.
 */
export function HistoryPage() {
  useLanguage();
  useMissingFilesCheck();
  const items = useHistoryStore((s) => s.items);
  const [text, setText] = useState('');
  const [deleting, setDeleting] = useState<HistoryEntry | null>(null);
  // The dialog keeps its text while it closes.
  const [shownDelete, setShownDelete] = useState<HistoryEntry | null>(null);
  const [clearOpen, setClearOpen] = useState(false);

  const matches = useMemo(() => searchHistory(items, text), [items, text]);
  const head = useMemo(() => matches.slice(0, kFirstRows), [matches]);
  // The rows after the first screen follow a deferred copy of the search text (none at the first
  // render), drawn when the browser has time; while they lag behind, they are hidden.
  const lateText = useDeferredValue<string | null>(text, null);
  const tail = useMemo(
    () => (lateText === null ? [] : searchHistory(items, lateText).slice(kFirstRows, kHistoryRows)),
    [items, lateText],
  );
  const askDelete = useCallback((entry: HistoryEntry) => {
    setDeleting(entry);
    setShownDelete(entry);
  }, []);

  const empty = items.length === 0;
  return (
    <section className="history-page" aria-labelledby="history-page-title">
      <header className="history-page__header">
        <div>
          <h1 id="history-page-title" className="t-display">
            {t('hi.title')}
          </h1>
          <p className="history-page__subtitle">{t('hi.sub')}</p>
        </div>
        {!empty && (
          <Button variant="errorTonal" icon={<Trash2 size={18} />} onClick={() => setClearOpen(true)}>
            {t('hi.clearAll')}
          </Button>
        )}
      </header>
      {!empty && <HistorySearch text={text} onText={setText} count={matches.length} />}
      {empty ? (
        <HistoryEmpty />
      ) : matches.length === 0 ? (
        <p className="history-page__none">{t('hi.noResult')}</p>
      ) : (
        <div className="history-page__rows">
          <ul className="history-page__list">
            <HistoryRows entries={head} first={0} onDeleteFile={askDelete} />
          </ul>
          <ul className="history-page__list" hidden={lateText !== text || tail.length === 0}>
            <HistoryRows entries={tail} first={null} onDeleteFile={askDelete} />
          </ul>
        </div>
      )}
      <ConfirmDialog
        open={deleting !== null}
        onClose={() => setDeleting(null)}
        onConfirm={() => {
          if (deleting) void deleteEntryFile(deleting);
        }}
        destructive
        icon={<Trash2 size={28} />}
        title={t('cf.delFile.t')}
        body={t('cf.delFile.b', { name: baseName(shownDelete?.file ?? '') })}
        confirmLabel={t('b.delete')}
        confirmIcon={<Trash2 size={18} />}
      />
      <ConfirmDialog
        open={clearOpen}
        onClose={() => setClearOpen(false)}
        onConfirm={() => useHistoryStore.getState().clear()}
        destructive
        icon={<Trash2 size={28} />}
        title={t('cf.clearHist.t')}
        body={t('cf.clearHist.b')}
        confirmLabel={t('hi.clearAll')}
        confirmIcon={<Trash2 size={18} />}
      />
    </section>
  );
}
