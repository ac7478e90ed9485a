import { memo, useState } from 'react';
import { CircleStop, FolderOpen, ListX, RotateCcw, Trash2 } from 'lucide-react';
import { useShallow } from 'zustand/react/shallow';
import { invoke } from '../../bridge';
import { ConfirmDialog } from '../../feedback/ConfirmDialog';
import { toast } from '../../feedback/useToastStore';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { Button } from '../../kit/Button';
import { ChoiceChips } from '../../kit/ChoiceChips';
import { IconButton } from '../../kit/IconButton';
import { rowOrder } from '../../stores/queueOrder';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { queue } from '../../stores/queueActions';
import {
  isActiveStage,
  useQueueStore,
  useQueueSummary,
  type QueueState,
  type Stage,
} from '../../stores/useQueueStore';
import { QueueRow } from './QueueRow';
import './QueueSection.css';

export type QueueFilter = 'all' | 'active' | 'done' | 'failed';

const kFilters: readonly QueueFilter[] = ['all', 'active', 'done', 'failed'];

/** The filter chips appear only for a list longer than this. */
const kFilterMinItems = 3;

function matches(stage: Stage, filter: QueueFilter): boolean {
  switch (filter) {
    case 'all':
      return true;
    case 'active':
      return stage === 'queued' || isActiveStage(stage);
    case 'done':
      return stage === 'done';
    case 'failed':
      return stage === 'error' || stage === 'cancelled';
  }
}

interface Counts {
  all: number;
  active: number;
  done: number;
  failed: number;
}

/** Items per filter; compared member by member, so a progress event leaves the section alone. */
function selectCounts(s: QueueState): Counts {
  const counts: Counts = { all: 0, active: 0, done: 0, failed: 0 };
  for (const id of s.order) {
    const stage = s.byId[id]?.stage;
    if (stage === undefined) continue;
    counts.all++;
    if (matches(stage, 'active')) counts.active++;
    else if (matches(stage, 'done')) counts.done++;
    else if (matches(stage, 'failed')) counts.failed++;
  }
  return counts;
}

function retryFailed() {
  const { order, byId } = useQueueStore.getState();
  for (const id of order) {
    const stage = byId[id]?.stage;
    if (stage === 'error' || stage === 'cancelled') queue.retry(id);
  }
}

function openSaveFolder() {
  invoke('open_folder', { path: useSettingsStore.getState().s.outDir }).catch((err: unknown) =>
    toast.failure(err),
  );
}

/** The queue's heading, summary and list-wide buttons, with their confirmations. */
function QueueHeader({ counts }: { counts: Counts }) {
  useLanguage();
  const summary = useQueueSummary();
  const [confirm, setConfirm] = useState<'stopAll' | 'clearDone' | null>(null);
  const close = () => setConfirm(null);
  return (
    <header className="queue__header">
      <div className="queue__heading">
        <h2 className="t-title">{t('dl.queue')}</h2>
        {counts.all > 0 && (
          <p className="queue__summary">
            {t('dl.summary', { a: summary.active, q: summary.queued, d: summary.done })}
          </p>
        )}
      </div>
      <div className="queue__buttons">
        <IconButton label={t('act.openFolder')} icon={<FolderOpen size={20} />} onClick={openSaveFolder} />
        {counts.failed > 0 && (
          <Button variant="tonal" size="sm" icon={<RotateCcw size={16} />} onClick={retryFailed}>
            {t('act.retryFailed')}
          </Button>
        )}
        {counts.active > 0 && (
          <Button variant="errorTonal" size="sm" icon={<CircleStop size={16} />} onClick={() => setConfirm('stopAll')}>
            {t('dl.stopAll')}
          </Button>
        )}
        {counts.done + counts.failed > 0 && (
          <Button variant="tonal" size="sm" icon={<ListX size={16} />} onClick={() => setConfirm('clearDone')}>
            {t('dl.clearDone')}
          </Button>
        )}
      </div>
      <ConfirmDialog
        open={confirm === 'stopAll'}
        onClose={close}
        onConfirm={() => {
          queue.stopAll();
          toast.info(t('toast.stopped'));
        }}
        title={t('cf.stopAll.t')}
        body={t('cf.stopAll.b')}
        confirmLabel={t('dl.stopAll')}
        confirmIcon={<CircleStop size={18} />}
        icon={<CircleStop size={28} />}
        destructive
      />
      <ConfirmDialog
        open={confirm === 'clearDone'}
        onClose={close}
        onConfirm={queue.clearFinished}
        title={t('cf.clearDone.t')}
        body={t('cf.clearDone.b')}
        confirmLabel={t('b.clear')}
        confirmIcon={<Trash2 size={18} />}
        icon={<ListX size={28} />}
        destructive
      />
    </header>
  );
}

/**
 * The rows the filter lets through, running first (see `rowOrder`). The list follows the ids in
 * that order only, so it redraws when a row changes group, not on progress; each row follows its
 * own item.
 */
const QueueList = memo(function QueueList({ filter }: { filter: QueueFilter }) {
  useLanguage();
  const ids = useQueueStore(
    useShallow((s) =>
      filter === 'all'
        ? rowOrder(s)
        : rowOrder(s).filter((id) => {
            const stage = s.byId[id]?.stage;
            return stage !== undefined && matches(stage, filter);
          }),
    ),
  );
  if (ids.length === 0) return <p className="queue__none">{t('hi.noResult')}</p>;
  return (
    <ul className="queue__list">
      {ids.map((id) => (
        <QueueRow key={id} id={id} />
      ))}
    </ul>
  );
});

/** The download queue under the input: controls, filter and rows. */
export const QueueSection = memo(function QueueSection() {
  useLanguage();
  const counts = useQueueStore(useShallow(selectCounts));
  const [chosen, setChosen] = useState<QueueFilter>('all');
  // Without the chips, nothing could change the filter back: a short list shows everything.
  const filter = counts.all >= kFilterMinItems ? chosen : 'all';

  return (
    <section className="queue" aria-label={t('dl.queue')}>
      <QueueHeader counts={counts} />
      {counts.all >= kFilterMinItems && (
        <ChoiceChips
          label={t('dl.queue')}
          value={filter}
          onChange={setChosen}
          options={kFilters.map((f) => ({ value: f, label: `${t(`flt.${f}`)} · ${counts[f]}` }))}
        />
      )}
      {counts.all === 0 ? (
        <div className="queue__empty">
          <p className="queue__empty-title t-title">{t('empty.title')}</p>
          <p className="queue__empty-text">{t('dl.empty')}</p>
        </div>
      ) : (
        <QueueList filter={filter} />
      )}
    </section>
  );
});
