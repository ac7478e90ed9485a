import { Settings as Gear, Wrench } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { AppearanceSection } from './AppearanceSection';
import { DownloadsSection } from './DownloadsSection';
import { NetworkSection } from './NetworkSection';
import { ResetCard } from './ResetCard';
import { SectionTabs } from './SectionTabs';
import { SettingsSection } from './SettingsSection';
import { ToolsSection } from './ToolsSection';
import { WindowSection } from './WindowSection';
import './SettingsPage.css';

/**
 * The settings page: every choice takes effect as it is made, with no save button; the window's
 * opening mode is the backend's and goes through its commands.
 */
export function SettingsPage() {
  useLanguage();
  return (
    <div className="set-page">
      <header className="set-page__header">
        <h1 className="set-page__title t-display">
          <Gear className="set-page__gear" aria-hidden="true" />
          {t('set.title')}
        </h1>
        <p className="set-page__subtitle">{t('set.subtitle')}</p>
      </header>
      <SectionTabs />
      <AppearanceSection />
      <DownloadsSection />
      <NetworkSection />
      <WindowSection />
      <SettingsSection id="tools" icon={<Wrench />} title={t('set.tools')} card={false}>
        <ToolsSection />
      </SettingsSection>
      <ResetCard />
      <p className="set-page__footnote t-small">{t('set.footnote')}</p>
    </div>
  );
}
