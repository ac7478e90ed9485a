import { MousePointerClick } from 'lucide-react';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { WAVY_CIRCLE } from '../feedback/wavy';
import { useFrameStore } from '../stores/useFrameStore';
import './DropOverlay.css';

/** Shown while text is dragged over the window; the pointer goes through to the window. */
export function DropOverlay() {
  useLanguage();
  const dragging = useFrameStore((s) => s.dragging);
  if (!dragging) return null;
  return (
    <div className="drop-overlay">
      <div className="drop-overlay__card">
        <div className="drop-overlay__badge">
          <svg className="drop-overlay__wavy" viewBox="0 0 100 100" aria-hidden>
            <path d={WAVY_CIRCLE} />
          </svg>
          <MousePointerClick className="drop-overlay__icon" aria-hidden />
        </div>
        <p className="drop-overlay__title">{t('dnd.title')}</p>
        <p className="drop-overlay__sub">{t('dnd.sub')}</p>
      </div>
    </div>
  );
}
