import { useRef } from 'react';
import { useLanguage } from '../i18n/useLanguage';
import { DownloadPage } from '../pages/download/DownloadPage';
import { HistoryPage } from '../pages/history/HistoryPage';
import { SettingsPage } from '../pages/settings/SettingsPage';
import { WAVY_CIRCLE } from '../theme/wavy';
import { useFrameStore } from './useFrameStore';
import './PageArea.css';

/**
 * The page shown. The download page stays mounted while hidden, so its input, preview and filters
 * survive a visit elsewhere; the other pages are made when shown and dropped when left.
 */
export function PageArea() {
  useLanguage();
  const page = useFrameStore((s) => s.page);
  // The first page is painted before the window shows and stays still; pages shown after a move
  // make their entrance.
  const firstPage = useRef(page);
  const moved = useRef(false);
  if (page !== firstPage.current) moved.current = true;
  return (
    <main className="page-area">
      <svg className="page-area__decor" viewBox="0 0 100 100" aria-hidden>
        <path d={WAVY_CIRCLE} />
      </svg>
      <div className="page-area__scroll">
        <div className="page-area__content" data-moved={moved.current ? '' : undefined}>
          <div className="page-area__page" hidden={page !== 'download'}>
            <DownloadPage />
          </div>
          {page === 'history' && (
            <div className="page-area__page">
              <HistoryPage />
            </div>
          )}
          {page === 'settings' && (
            <div className="page-area__page">
              <SettingsPage />
            </div>
          )}
        </div>
      </div>
    </main>
  );
}
