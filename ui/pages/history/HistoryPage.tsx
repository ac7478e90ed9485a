import { memo, useCallback, useMemo, useState } from 'react';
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
import { kFirstRows, useDrawnRows, useNearEnd } from './useDrawnRows';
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

/** A run of rows; it redraws only when its entries or their count change. */
const HistoryRows = memo(function HistoryRows({
  entries,
  shown,
  onDeleteFile,
}: {
  entries: readonly HistoryEntry[];
  /** Rows the list shows in all, drawn or not yet. */
  shown: number;
  onDeleteFile: (entry: HistoryEntry) => void;
}) {
  return rowKeys(entries).map(([key, entry], i) => (
    <HistoryRow
      key={key}
      entry={entry}
      position={i}
      shown={shown}
      step={i < kFirstRows ? i : null}
      onDeleteFile={onDeleteFile}
    />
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
  // The first rows are drawn with the search; more follow as the user nears their end, so that
  // neither a keystroke nor the page's opening draws more than about two screens of rows.
  const shown = Math.min(matches.length, kHistoryRows);
  const [drawn, more] = useDrawnRows(text, shown);
  const drawnEntries = useMemo(() => matches.slice(0, drawn), [matches, drawn]);
  const [end, setEnd] = useState<HTMLDivElement | null>(null);
  useNearEnd(end, drawn, more);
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
            <HistoryRows entries={drawnEntries} shown={shown} onDeleteFile={askDelete} />
          </ul>
          {drawn < shown && <div ref={setEnd} className="history-page__end" />}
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
