import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { DownloadPage } from '../pages/download/DownloadPage';
import { ToolsSection } from '../pages/settings/ToolsSection';
import { WAVY_CIRCLE } from '../theme/wavy';
import { PlaceholderPage } from './PlaceholderPage';
import { useFrameStore } from './useFrameStore';
import './PageArea.css';

/**
 * The page shown. The download page stays mounted while hidden, so its input, preview and filters
 * survive a visit elsewhere; the other pages are made when shown and dropped when left.
 */
export function PageArea() {
  useLanguage();
  const page = useFrameStore((s) => s.page);
  return (
    <main className="page-area">
      <svg className="page-area__decor" viewBox="0 0 100 100" aria-hidden>
        <path d={WAVY_CIRCLE} />
      </svg>
      <div className="page-area__scroll">
        <div className="page-area__content">
          <div className="page-area__page" hidden={page !== 'download'}>
            <DownloadPage />
          </div>
          {page === 'history' && (
            <div className="page-area__page">
              <PlaceholderPage title={t('nav.history')} text={t('ph.history')} />
            </div>
          )}
          {page === 'settings' && (
            <div className="page-area__page">
              <PlaceholderPage title={t('nav.settings')} text={t('ph.settings')}>
                <ToolsSection />
              </PlaceholderPage>
            </div>
          )}
        </div>
      </div>
    </main>
  );
}
