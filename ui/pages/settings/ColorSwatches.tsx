import { Check, Palette } from 'lucide-react';
import { t } from '../../i18n/t';
import { useLanguage } from '../../i18n/useLanguage';
import { cx } from '../../kit/cx';
import { useRadioKeys } from '../../kit/useRadioKeys';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { contrastText } from '../../theme/contrastText';
import { SEED_PALETTE, swatchLabelKey } from '../../theme/palette';
import './ColorSwatches.css';

const kPaletteHexes = SEED_PALETTE.map((s) => s.hex);

/** The palette colour equal to `seed` (in any case), or null for a colour of the user's own. */
export function paletteMatch(seed: string): string | null {
  const upper = seed.toUpperCase();
  return kPaletteHexes.find((hex) => hex === upper) ?? null;
}

/**
 * The sixteen seed colours as a radio group, and a last swatch that opens the system colour
 * picker: a rainbow while the seed is a palette colour, the seed itself (chosen) otherwise.
 */
export function ColorSwatches() {
  useLanguage();
  const seed = useSettingsStore((st) => st.s.seed);
  const set = useSettingsStore((st) => st.set);
  const chosen = paletteMatch(seed);
  const custom = chosen === null;
  const choose = (hex: string | null) => {
    if (hex !== null) set({ seed: hex });
  };
  const itemProps = useRadioKeys<string | null>(kPaletteHexes, chosen, choose);

  return (
    <div role="radiogroup" aria-label={t('set.color')} className="swatches">
      {SEED_PALETTE.map((swatch, i) => {
        const on = swatch.hex === chosen;
        const label = t(swatchLabelKey(swatch));
        return (
          <button
            key={swatch.hex}
            type="button"
            role="radio"
            aria-checked={on}
            aria-label={label}
            title={label}
            className={cx('swatch', on && 'swatch--on')}
            style={{ backgroundColor: swatch.hex, color: contrastText(swatch.hex) }}
            onClick={() => choose(swatch.hex)}
            {...itemProps(i)}
          >
            {on && <Check className="swatch__check" strokeWidth={3} aria-hidden="true" />}
          </button>
        );
      })}
      <span
        className={cx('swatch', 'swatch--custom', custom && 'swatch--on')}
        title={t('set.custom')}
        style={custom ? { backgroundColor: seed, color: contrastText(seed) } : undefined}
      >
        {custom ? (
          <Check className="swatch__check" strokeWidth={3} aria-hidden="true" />
        ) : (
          <Palette className="swatch__palette" aria-hidden="true" />
        )}
        <input
          type="color"
          className="swatch__picker"
          aria-label={t('set.custom')}
          value={seed.toLowerCase()}
          onChange={(e) => set({ seed: e.target.value.toUpperCase() })}
        />
      </span>
    </div>
  );
}
