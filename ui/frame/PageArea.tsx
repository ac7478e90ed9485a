import { useEffect, useRef, type RefObject } from 'react';
import { useLanguage } from '../i18n/useLanguage';
import { DownloadPage } from '../pages/download/DownloadPage';
import { HistoryPage } from '../pages/history/HistoryPage';
import { SettingsPage } from '../pages/settings/SettingsPage';
import { WAVY_CIRCLE } from '../feedback/wavy';
import { useFrameStore } from '../stores/useFrameStore';
import { PageBoundary } from './PageBoundary';
import './PageArea.css';

/** How long the decoration stays still after the last key, wheel turn or scroll. */
const kStillMs = 1000;

/**
 * Marks the area `data-busy` while the user types or scrolls, and until a second after: the
 * decoration holds still meanwhile (where it is, so it neither jumps now nor when it floats on).
 * Its endless float makes every frame a new one; a frame that must also show a keystroke's rows
 * or a scroll then comes late where the window is painted in software.
 */
function useStillWhileBusy(area: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const busy = () => {
      const el = area.current;
      if (!el) return;
      if (timer === undefined) el.setAttribute('data-busy', '');
      clearTimeout(timer);
      timer = setTimeout(() => {
        timer = undefined;
        el.removeAttribute('data-busy');
      }, kStillMs);
    };
    const events = ['keydown', 'input', 'wheel', 'scroll'] as const;
    // Captured: a scroll inside the page does not bubble.
    for (const name of events) window.addEventListener(name, busy, { capture: true, passive: true });
    return () => {
      for (const name of events) window.removeEventListener(name, busy, { capture: true });
      clearTimeout(timer);
    };
  }, [area]);
}

/**
 * The page shown. The download page stays mounted while hidden, so its input, preview and filters
 * survive a visit elsewhere; the other pages are made when shown and dropped when left. Each page
 * is behind its own boundary: a fault in one shows a message there, and the frame stays usable.
 */
export function PageArea() {
  useLanguage();
  const page = useFrameStore((s) => s.page);
  // The first page is painted before the window shows and stays still; pages shown after a move
  // make their entrance.
  const firstPage = useRef(page);
  const moved = useRef(false);
  if (page !== firstPage.current) moved.current = true;
  const area = useRef<HTMLElement>(null);
  useStillWhileBusy(area);
  return (
    <main ref={area} className="page-area">
      <svg className="page-area__decor" viewBox="0 0 100 100" aria-hidden>
        <path d={WAVY_CIRCLE} />
      </svg>
      <div className="page-area__scroll">
        <div className="page-area__content" data-moved={moved.current ? '' : undefined}>
          <div className="page-area__page" hidden={page !== 'download'}>
            <PageBoundary page="download" shown={page}>
              <DownloadPage />
            </PageBoundary>
          </div>
          {page === 'history' && (
            <div className="page-area__page">
              <PageBoundary page="history" shown={page}>
                <HistoryPage />
              </PageBoundary>
            </div>
          )}
          {page === 'settings' && (
            <div className="page-area__page">
              <PageBoundary page="settings" shown={page}>
                <SettingsPage />
              </PageBoundary>
            </div>
          )}
        </div>
      </div>
    </main>
  );
}
