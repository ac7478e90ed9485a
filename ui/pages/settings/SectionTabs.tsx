import { AppWindow, Download, Globe, Palette, Wrench } from 'lucide-react';
import type { ReactNode } from 'react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import type { SectionId } from './SettingsSection';
import { scrollToSection, useHighlightedSection } from './useHighlightedSection';
import './SectionTabs.css';

const kTabs: ReadonlyArray<{ id: SectionId; key: string; icon: ReactNode }> = [
  { id: 'appearance', key: 'set.appearance', icon: <Palette /> },
  { id: 'downloads', key: 'set.downloads', icon: <Download /> },
  { id: 'network', key: 'set.network', icon: <Globe /> },
  { id: 'window', key: 'set.window', icon: <AppWindow /> },
  { id: 'tools', key: 'set.tools', icon: <Wrench /> },
];

/** The bar of section tabs that stays at the top of the page area; the section in view is highlighted. */
export function SectionTabs() {
  useLanguage();
  const current = useHighlightedSection();
  return (
    <nav className="set-tabs" aria-label={t('set.sections')}>
      {kTabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          className={cx('set-tab', tab.id === current && 'set-tab--on', 'interactive')}
          aria-current={tab.id === current ? 'true' : undefined}
          onClick={() => scrollToSection(tab.id)}
        >
          <span className="set-tab__icon" aria-hidden="true">
            {tab.icon}
          </span>
          {t(tab.key)}
        </button>
      ))}
    </nav>
  );
}
