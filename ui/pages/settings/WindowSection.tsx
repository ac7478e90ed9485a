import { AppWindow, Maximize, MoveDiagonal2, PanelTop } from 'lucide-react';
import type { ReactNode } from 'react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { RadioItems } from '../../kit/RadioItems';
import { SettingsRow } from './SettingsRow';
import { SettingsSection } from './SettingsSection';
import { useWindowMode, type WindowMode } from './useWindowMode';
import './WindowSection.css';

const kCards: Readonly<Record<WindowMode, { icon: ReactNode; title: string; text: string }>> = {
  remember: { icon: <MoveDiagonal2 />, title: 'win.remember', text: 'win.rememberDesc' },
  maximized: { icon: <Maximize />, title: 'win.maximized', text: 'win.maximizedDesc' },
};
const kModes: readonly WindowMode[] = ['remember', 'maximized'];

/** How the window opens: two cards, a radio group whose arrow keys move the choice. */
export function WindowSection() {
  useLanguage();
  const [mode, choose] = useWindowMode();
  return (
    <SettingsSection id="window" icon={<AppWindow />} title={t('set.window')}>
      <SettingsRow icon={<PanelTop />} title={t('set.startup')} description={t('set.startupDesc')} stacked>
        <RadioItems
          label={t('set.startup')}
          value={mode}
          options={kModes.map((value) => ({ value, label: t(kCards[value].title) }))}
          onChange={choose}
          groupClass="mode-cards"
          itemClass="mode-card"
          content={(o) => (
            <>
              <span className="mode-card__icon" aria-hidden="true">
                {kCards[o.value].icon}
              </span>
              <span className="mode-card__text">
                <span className="mode-card__title">{o.label}</span>
                <span className="mode-card__desc t-small">{t(kCards[o.value].text)}</span>
              </span>
              <span className="mode-card__dot" aria-hidden="true" />
            </>
          )}
        />
      </SettingsRow>
    </SettingsSection>
  );
}
