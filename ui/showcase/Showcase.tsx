import { Monitor, Moon, Sun } from 'lucide-react';
import { ToastStack } from '../feedback/ToastStack';
import { t } from '../i18n/t';
import { useDocumentLanguage } from '../i18n/useLanguage';
import { ChoiceChips } from '../kit/ChoiceChips';
import { SegmentedButtons } from '../kit/SegmentedButtons';
import { useSettingsStore, type Settings } from '../settings/useSettingsStore';
import { FONTS, fontLabel } from '../theme/fonts';
import { SEED_PALETTE, swatchLabelKey } from '../theme/palette';
import { useThemeEffects } from '../theme/useThemeEffects';
import { ControlsDemo } from './ControlsDemo';
import { FeedbackDemo } from './FeedbackDemo';

/**
 * Every shared control and feedback piece on one page, for visual checks in both schemes and for
 * the browser tests. Built only in "showcase" mode; the application never links to it.
 */
export function Showcase() {
  useThemeEffects();
  useDocumentLanguage();
  const s = useSettingsStore((st) => st.s);
  const set = useSettingsStore((st) => st.set);

  return (
    <main className="showcase">
      <h1 className="t-display">Controls</h1>

      <section aria-labelledby="sc-look">
        <h2 id="sc-look" className="t-headline">
          {t('set.appearance')}
        </h2>
        <SegmentedButtons<Settings['mode']>
          label={t('set.mode')}
          value={s.mode}
          onChange={(mode) => set({ mode })}
          options={[
            { value: 'auto', label: t('mode.auto'), icon: <Monitor size={18} /> },
            { value: 'light', label: t('mode.light'), icon: <Sun size={18} /> },
            { value: 'dark', label: t('mode.dark'), icon: <Moon size={18} /> },
          ]}
        />
        <ChoiceChips<string>
          label={t('set.color')}
          value={s.seed}
          onChange={(seed) => set({ seed })}
          options={SEED_PALETTE.map((swatch) => ({ value: swatch.hex, label: t(swatchLabelKey(swatch)) }))}
        />
        <ChoiceChips<string>
          label={t('set.font')}
          value={s.font}
          onChange={(font) => set({ font: font as Settings['font'] })}
          options={FONTS.map((f) => ({ value: f.id, label: fontLabel(f), fontFamily: f.stack }))}
        />
        <SegmentedButtons<Settings['fontSize']>
          label={t('set.fontSize')}
          value={s.fontSize}
          onChange={(fontSize) => set({ fontSize })}
          options={[
            { value: 'small', label: t('fs.small') },
            { value: 'medium', label: t('fs.medium') },
            { value: 'large', label: t('fs.large') },
          ]}
        />
        <SegmentedButtons<Settings['lang']>
          label={t('set.lang')}
          value={s.lang}
          onChange={(lang) => set({ lang })}
          options={[
            { value: 'auto', label: t('lang.auto') },
            { value: 'en', label: t('lang.en') },
            { value: 'vi', label: t('lang.vi') },
          ]}
        />
        <p className="t-body selectable">
          Tiếng Việt: Đã tải xong “Bài hát” · 12.000 ₫ — {t('dl.subtitle')}
        </p>
      </section>

      <ControlsDemo />
      <FeedbackDemo />
      <ToastStack />
    </main>
  );
}
