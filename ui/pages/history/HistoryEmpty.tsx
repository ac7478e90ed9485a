import { History } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { WAVY_CIRCLE } from '../../feedback/wavy';
import './HistoryEmpty.css';

/** What the page shows while nothing has been downloaded: a floating wavy badge and one line. */
export function HistoryEmpty() {
  useLanguage();
  return (
    <div className="history-empty">
      <span className="history-empty__art" aria-hidden="true">
        <svg className="history-empty__shape" viewBox="0 0 100 100">
          <path d={WAVY_CIRCLE} />
        </svg>
        <History className="history-empty__icon" size={40} />
      </span>
      <p className="history-empty__text">{t('hi.empty')}</p>
    </div>
  );
}
