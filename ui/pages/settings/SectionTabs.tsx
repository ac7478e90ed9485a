import { AppWindow, Download, Globe, Palette, Wrench } from 'lucide-react';
import { useRef, type ReactNode } from 'react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import type { SectionId } from './SettingsSection';
import { scrollToSection, useHighlightedSection } from './useHighlightedSection';
import { useStickyBarPadding } from './useStickyBarPadding';
import { useTabInView } from './useTabInView';
import './SectionTabs.css';

const kTabs: ReadonlyArray<{ id: SectionId; key: string; icon: ReactNode }> = [
  { id: 'appearance', key: 'set.appearance', icon: <Palette /> },
  { id: 'downloads', key: 'set.downloads', icon: <Download /> },
  { id: 'network', key: 'set.network', icon: <Globe /> },
  { id: 'window', key: 'set.window', icon: <AppWindow /> },
  { id: 'tools', key: 'set.tools', icon: <Wrench /> },
];

/**
 * The bar of section tabs that stays at the top of the page area; the section in view is
 * highlighted. When the tabs are wider than the bar they scroll sideways, the highlighted one kept
 * in view and a fade at each end that hides more; a control focused under the bar is scrolled out
 * from under it.
 */
export function SectionTabs() {
  useLanguage();
  const current = useHighlightedSection();
  const barRef = useRef<HTMLElement>(null);
  const stripRef = useRef<HTMLDivElement>(null);
  useStickyBarPadding(barRef);
  const hidden = useTabInView(
    stripRef,
    kTabs.findIndex((tab) => tab.id === current),
  );
  return (
    <nav ref={barRef} className="set-tabs" aria-label={t('set.sections')}>
      <div
        ref={stripRef}
        className={cx('set-tabs__strip', hidden.start && 'set-tabs__strip--more-start', hidden.end && 'set-tabs__strip--more-end')}
      >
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
      </div>
    </nav>
  );
}
