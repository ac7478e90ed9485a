import { ALargeSmall, Languages, Monitor, Moon, Palette, Sun, SunMoon, Type } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { ChoiceChips } from '../../kit/ChoiceChips';
import { SegmentedButtons } from '../../kit/SegmentedButtons';
import type { Settings } from '../../settings/useSettingsStore';
import { FONTS, fontLabel } from '../../theme/fonts';
import { ColorSwatches } from './ColorSwatches';
import { HexField } from './HexField';
import { SettingsRow } from './SettingsRow';
import { SettingsSection } from './SettingsSection';
import { useSetting } from './useSetting';
import './AppearanceSection.css';

/** Scheme, seed colour, font, text size and language: each takes effect as it is chosen. */
export function AppearanceSection() {
  useLanguage();
  const [mode, setMode] = useSetting('mode');
  const [font, setFont] = useSetting('font');
  const [fontSize, setFontSize] = useSetting('fontSize');
  const [lang, setLang] = useSetting('lang');

  return (
    <SettingsSection id="appearance" icon={<Palette />} title={t('set.appearance')}>
      <SettingsRow icon={<SunMoon />} title={t('set.mode')} description={t('set.modeDesc')} wide>
        <SegmentedButtons<Settings['mode']>
          label={t('set.mode')}
          value={mode}
          onChange={setMode}
          options={[
            { value: 'auto', label: t('mode.auto'), icon: <Monitor size={18} /> },
            { value: 'light', label: t('mode.light'), icon: <Sun size={18} /> },
            { value: 'dark', label: t('mode.dark'), icon: <Moon size={18} /> },
          ]}
        />
      </SettingsRow>
      <SettingsRow icon={<Palette />} title={t('set.color')} description={t('set.colorDesc')} stacked>
        <div className="set-color">
          <ColorSwatches />
          <HexField />
        </div>
      </SettingsRow>
      <SettingsRow icon={<Type />} title={t('set.font')} description={t('set.fontDesc')} stacked>
        <ChoiceChips<string>
          label={t('set.font')}
          value={font}
          onChange={(id) => setFont(id as Settings['font'])}
          options={FONTS.map((f) => ({ value: f.id, label: fontLabel(f), fontFamily: f.stack }))}
        />
      </SettingsRow>
      <SettingsRow icon={<ALargeSmall />} title={t('set.fontSize')} description={t('set.fontSizeDesc')} wide>
        <SegmentedButtons<Settings['fontSize']>
          label={t('set.fontSize')}
          value={fontSize}
          onChange={setFontSize}
          options={[
            { value: 'small', label: t('fs.small') },
            { value: 'medium', label: t('fs.medium') },
            { value: 'large', label: t('fs.large') },
          ]}
        />
      </SettingsRow>
      <SettingsRow icon={<Languages />} title={t('set.lang')} description={t('set.langDesc')} wide>
        <SegmentedButtons<Settings['lang']>
          label={t('set.lang')}
          value={lang}
          onChange={setLang}
          options={[
            { value: 'auto', label: t('lang.auto') },
            { value: 'en', label: t('lang.en') },
            { value: 'vi', label: t('lang.vi') },
          ]}
        />
      </SettingsRow>
    </SettingsSection>
  );
}
