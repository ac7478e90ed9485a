import { useRef, type MouseEvent, type ReactNode } from 'react';
import { Copy, Minus, Square, X } from 'lucide-react';
import { isDeskHost, windowClose, windowMinimize, windowStartDrag, windowToggleMaximize } from '../bridge';
import { t } from '../i18n/t';
import { useLanguage } from '../i18n/useLanguage';
import { cx } from '../kit/cx';
import { Tooltip } from '../kit/Tooltip';
import { WAVY_CIRCLE } from '../feedback/wavy';
import { useActivity } from './useActivity';
import { useMaximized } from './useMaximized';
import { kAppName } from './useWindowTitle';
import './TitleBar.css';

const ignore = () => {};

/** "2 active · 27%": the chip of running downloads, with their mean progress once there is some. */
function ActivityChip() {
  useLanguage();
  const { activeCount, overallPercent } = useActivity();
  return (
    <div className="title-bar__activity" role="status">
      {activeCount > 0 && (
        <span className="title-bar__chip">
          <svg className="title-bar__spinner" viewBox="0 0 100 100" aria-hidden>
            <path d={WAVY_CIRCLE} />
          </svg>
          {t('tb.active', { n: activeCount })}
          {overallPercent > 0 && ` · ${overallPercent}%`}
        </span>
      )}
    </div>
  );
}

function WindowButton({
  label,
  icon,
  onClick,
  close = false,
}: {
  label: string;
  icon: ReactNode;
  onClick: () => Promise<unknown>;
  close?: boolean;
}) {
  return (
    <Tooltip label={label}>
      <button
        type="button"
        className={cx('window-btn', close && 'window-btn--close')}
        aria-label={label}
        onClick={() => onClick().catch(ignore)}
      >
        {icon}
      </button>
    </Tooltip>
  );
}

function WindowButtons() {
  useLanguage();
  const maximized = useMaximized();
  return (
    <div className="title-bar__buttons">
      <WindowButton label={t('tb.min')} icon={<Minus aria-hidden />} onClick={windowMinimize} />
      <WindowButton
        label={t(maximized ? 'tb.restore' : 'tb.max')}
        icon={maximized ? <Copy aria-hidden /> : <Square aria-hidden />}
        onClick={windowToggleMaximize}
      />
      <WindowButton label={t('tb.close')} icon={<X aria-hidden />} onClick={windowClose} close />
    </div>
  );
}

/**
 * The window's own title bar. The bar and its title move the window; a double click toggles
 * maximize. Presses on the chip and the buttons never start a move.
 */
export function TitleBar() {
  const titleRef = useRef<HTMLSpanElement>(null);

  const onMouseDown = (e: MouseEvent<HTMLElement>) => {
    if (e.button !== 0) return;
    if (e.target !== e.currentTarget && e.target !== titleRef.current) return;
    // The second press of a double click: the first one's move has ended by now.
    if (e.detail === 2) windowToggleMaximize().catch(ignore);
    else if (e.detail <= 1) windowStartDrag().catch(ignore);
  };

  return (
    <header className="title-bar" onMouseDown={onMouseDown}>
      <img className="title-bar__icon" src="/app-icon.png" alt="" draggable={false} />
      <span ref={titleRef} className="title-bar__title">
        {kAppName}
      </span>
      <ActivityChip />
      {isDeskHost() && <WindowButtons />}
    </header>
  );
}
