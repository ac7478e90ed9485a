import { Info, ListMusic, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { ConfirmDialog } from '../feedback/ConfirmDialog';
import { Dialog } from '../feedback/Dialog';
import { LoadingIndicator } from '../feedback/LoadingIndicator';
import { ProgressBar } from '../feedback/ProgressBar';
import { SideSheet } from '../feedback/SideSheet';
import { toast } from '../feedback/useToastStore';
import { qualityLabel } from '../i18n/qualityLabel';
import { t } from '../i18n/t';
import { Button } from '../kit/Button';
import { SelectMenu } from '../kit/SelectMenu';
import { TextField } from '../kit/TextField';
import { useSettingsStore } from '../settings/useSettingsStore';
import { QUALITIES, type Quality } from '../wire';

/** Toasts, dialogs, the side sheet, progress and loading, each started by a button. */
export function FeedbackDemo() {
  const quality = useSettingsStore((st) => st.s.quality);
  const set = useSettingsStore((st) => st.set);
  const [dialog, setDialog] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [sheet, setSheet] = useState(false);
  const [confirmed, setConfirmed] = useState(0);
  const [name, setName] = useState('');
  const [pushed, setPushed] = useState(0);

  const next = () => {
    setPushed((n) => n + 1);
    return pushed + 1;
  };

  return (
    <section aria-labelledby="sc-feedback">
      <h2 id="sc-feedback" className="t-headline">
        Feedback
      </h2>
      <div className="showcase-row">
        <Button variant="tonal" onClick={() => toast.info(`${t('toast.stopped')} #${next()}`)}>
          Info toast
        </Button>
        <Button variant="tonal" onClick={() => toast.success(`${t('toast.added', { n: next() })}`)}>
          Success toast
        </Button>
        <Button variant="tonal" onClick={() => toast.warning(t('toast.ytdlpOld', { cur: '2024.01.01', latest: '2026.12.01' }), { duration: 12000, action: { label: t('b.updateNow'), fn: () => toast.success(t('toast.installed', { tool: 'yt-dlp' })) } })}>
          Outdated toast
        </Button>
        <Button variant="tonal" onClick={() => toast.error(`${t('e.unknown')} #${next()}`)}>
          Error toast
        </Button>
        <Button variant="tonal" onClick={() => toast.info(t('toast.removed'), { action: { label: t('undo'), fn: () => toast.success(t('undo')) } })}>
          Toast with action
        </Button>
      </div>
      <div className="showcase-row">
        <Button variant="outlined" onClick={() => setDialog(true)}>
          Open dialog
        </Button>
        <Button variant="outlined" onClick={() => setConfirm(true)}>
          Open confirmation
        </Button>
        <Button variant="outlined" onClick={() => setSheet(true)}>
          Open side sheet
        </Button>
        <output aria-label="confirmations">{confirmed}</output>
      </div>
      <div className="showcase-stack">
        <ProgressBar value={0} label="Song at 0" />
        <ProgressBar value={42} label="Song at 42" />
        <ProgressBar value={150} label="Song at 150" />
        <ProgressBar value={0} indeterminate label="Song starting" />
      </div>
      <div className="showcase-row">
        <LoadingIndicator size={24} />
        <LoadingIndicator size={48} label={t('pl.loading')} />
        <LoadingIndicator size={96} />
      </div>

      <Dialog
        open={dialog}
        onClose={() => setDialog(false)}
        icon={<Info size={28} />}
        title={t('sc.title')}
        actions={
          <>
            <Button variant="text" onClick={() => setDialog(false)}>
              {t('b.cancel')}
            </Button>
            <Button onClick={() => setDialog(false)}>{t('b.close')}</Button>
          </>
        }
      >
        <p>{t('about.desc')}</p>
        <TextField label={t('tag.title')} value={name} onChange={setName} />
      </Dialog>
      <ConfirmDialog
        open={confirm}
        onClose={() => setConfirm(false)}
        onConfirm={() => setConfirmed((n) => n + 1)}
        title={t('cf.clearHist.t')}
        body={t('cf.clearHist.b')}
        confirmLabel={t('hi.clearAll')}
        confirmIcon={<Trash2 size={18} />}
        icon={<Trash2 size={28} />}
        destructive
      />
      <SideSheet
        open={sheet}
        onClose={() => setSheet(false)}
        icon={<ListMusic size={28} />}
        title={t('pl.title')}
        subtitle={t('pl.selected', { n: 2, m: 5 })}
        footer={<Button onClick={() => setSheet(false)}>{t('pl.add', { n: 2 })}</Button>}
      >
        <ProgressBar value={0} indeterminate label={t('pl.loading')} />
        <p>{t('pl.loading')}</p>
        <SelectMenu<Quality>
          label={t('set.quality')}
          value={quality}
          onChange={(q) => set({ quality: q })}
          options={QUALITIES.map((q) => ({ value: q, label: qualityLabel(q) }))}
        />
      </SideSheet>
    </section>
  );
}
