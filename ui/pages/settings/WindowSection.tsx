import { AppWindow, Maximize, MoveDiagonal2, PanelTop } from 'lucide-react';
import type { ReactNode } from 'react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import { useRipple } from '../../kit/Ripple';
import { SettingsRow } from './SettingsRow';
import { SettingsSection } from './SettingsSection';
import { useWindowMode, type WindowMode } from './useWindowMode';
import './WindowSection.css';

const kCards: ReadonlyArray<{ mode: WindowMode; icon: ReactNode; title: string; text: string }> = [
  { mode: 'remember', icon: <MoveDiagonal2 />, title: 'win.remember', text: 'win.rememberDesc' },
  { mode: 'maximized', icon: <Maximize />, title: 'win.maximized', text: 'win.maximizedDesc' },
];

function ModeCard({
  icon,
  title,
  text,
  chosen,
  onChoose,
}: {
  icon: ReactNode;
  title: string;
  text: string;
  chosen: boolean;
  onChoose: () => void;
}) {
  const ripple = useRipple();
  return (
    <button
      type="button"
      role="radio"
      aria-checked={chosen}
      className={cx('mode-card', chosen && 'mode-card--on', 'interactive')}
      onPointerDown={ripple.start}
      onClick={onChoose}
    >
      {ripple.layer}
      <span className="mode-card__icon" aria-hidden="true">
        {icon}
      </span>
      <span className="mode-card__text">
        <span className="mode-card__title">{title}</span>
        <span className="mode-card__desc t-small">{text}</span>
      </span>
      <span className="mode-card__dot" aria-hidden="true" />
    </button>
  );
}

/** How the window opens: two cards; the arrow keys do not move the choice. */
export function WindowSection() {
  useLanguage();
  const [mode, choose] = useWindowMode();
  return (
    <SettingsSection id="window" icon={<AppWindow />} title={t('set.window')}>
      <SettingsRow icon={<PanelTop />} title={t('set.startup')} description={t('set.startupDesc')} stacked>
        <div role="radiogroup" aria-label={t('set.startup')} className="mode-cards">
          {kCards.map((card) => (
            <ModeCard
              key={card.mode}
              icon={card.icon}
              title={t(card.title)}
              text={t(card.text)}
              chosen={mode === card.mode}
              onChoose={() => choose(card.mode)}
            />
          ))}
        </div>
      </SettingsRow>
    </SettingsSection>
  );
}
