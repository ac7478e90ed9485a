import { Cookie, Globe } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { SelectMenu } from '../../kit/SelectMenu';
import { TextField } from '../../kit/TextField';
import type { Settings } from '../../settings/useSettingsStore';
import { SettingsRow } from './SettingsRow';
import { SettingsSection } from './SettingsSection';
import { useSetting } from './useSetting';
import './NetworkSection.css';

const kBrowsers: readonly Exclude<Settings['cookies'], ''>[] = ['chrome', 'edge', 'firefox', 'brave', 'opera', 'chromium'];

const browserName = (id: string) => id.charAt(0).toUpperCase() + id.slice(1);

/** Browser cookies for yt-dlp and the proxy address. */
export function NetworkSection() {
  useLanguage();
  const [cookies, setCookies] = useSetting('cookies');
  const [proxy, setProxy] = useSetting('proxy');

  return (
    <SettingsSection id="network" icon={<Globe />} title={t('set.network')}>
      <SettingsRow icon={<Cookie />} title={t('set.cookies')} description={t('set.cookiesDesc')}>
        <SelectMenu
          label={t('set.cookies')}
          value={cookies}
          onChange={setCookies}
          options={[
            { value: '' as const, label: t('ck.none') },
            ...kBrowsers.map((id) => ({ value: id, label: browserName(id) })),
          ]}
        />
      </SettingsRow>
      <SettingsRow className="proxy-row" icon={<Globe />} title={t('set.proxy')} description={t('set.proxyDesc')}>
        <TextField
          className="proxy-row__field"
          label={t('set.proxyHint')}
          value={proxy}
          onChange={(text) => setProxy(text.trim())}
        />
      </SettingsRow>
    </SettingsSection>
  );
}
