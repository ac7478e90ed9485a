import { useEffect, useRef, useState } from 'react';
import { LogOut } from 'lucide-react';
import { onCloseRequested, windowQuit } from '../bridge';
import { ConfirmDialog } from '../feedback/ConfirmDialog';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { keepUnfinished } from '../stores/unfinishedLinks';
import { selectActiveCount, useQueueStore, useQueueSummary } from '../stores/useQueueStore';
import { restateCloseGuard, startCloseGuard } from './closeGuard';

/** The question's title: running, or not finished when some of them still wait. */
export function quitTitle(running: number, waiting: number): string {
  const n = running + waiting;
  if (waiting === 0) return n === 1 ? t('cf.quit.running.one') : t('cf.quit.running.other', { n });
  return n === 1 ? t('cf.quit.waiting.one') : t('cf.quit.waiting.other', { n });
}

/** Quits: the unfinished links are kept for the next start, then the window closes for good. */
function quit(): void {
  keepUnfinished(useQueueStore.getState());
  windowQuit().catch((err: unknown) => console.error('close failed:', err));
}

/**
 * Closing the window while downloads run or wait asks first (the host holds the close and says
 * "close-requested"): Quit stops them and keeps their links for the next start; Cancel keeps
 * everything as it was.
 */
export function QuitDialog() {
  useLanguage();
  const [open, setOpen] = useState(false);
  const quitting = useRef(false);
  const summary = useQueueSummary();
  const n = summary.active + summary.queued;
  // The counts last worth asking about: the text stays while the dialog closes after the last ends.
  const shown = useRef(summary);
  if (n > 0) shown.current = summary;
  const { active, queued } = shown.current;

  useEffect(startCloseGuard, []);
  useEffect(
    () =>
      onCloseRequested(() => {
        // The downloads ended while the host asked: nothing to ask about.
        if (selectActiveCount(useQueueStore.getState()) === 0) {
          quit();
          return;
        }
        setOpen(true);
        // The answer that the page is alive: a close asked again meanwhile asks again, rather
        // than going through as it does for a page that hangs.
        restateCloseGuard();
      }),
    [],
  );

  const close = () => {
    setOpen(false);
    if (!quitting.current) restateCloseGuard();
  };
  // Everything finished while the question was open: there is nothing left to ask about.
  useEffect(() => {
    if (open && n === 0) close();
  }, [open, n]);

  return (
    <ConfirmDialog
      open={open}
      onClose={close}
      onConfirm={() => {
        quitting.current = true;
        quit();
      }}
      title={quitTitle(active, queued)}
      body={active + queued === 1 ? t('cf.quit.b.one') : t('cf.quit.b.other')}
      confirmLabel={t('b.quit')}
      confirmIcon={<LogOut size={18} />}
      icon={<LogOut size={28} />}
      destructive
    />
  );
}
