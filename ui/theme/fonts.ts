import { t } from '../i18n/t';

export interface FontChoice {
  id: string;
  /** The chip label; the system font has none and is labelled from the dictionary. */
  name: string | null;
  stack: string;
}

/** The fonts on offer; the first is also the one an unknown id falls back to. */
export const FONTS: readonly [FontChoice, ...FontChoice[]] = [
  {
    id: 'system',
    name: null,
    stack: 'system-ui, -apple-system, "Segoe UI Variable Text", "Segoe UI", "Helvetica Neue", Arial, sans-serif',
  },
  { id: 'roboto', name: 'Roboto', stack: 'Roboto, system-ui, "Segoe UI", Arial, sans-serif' },
  { id: 'inter', name: 'Inter', stack: 'Inter, system-ui, "Segoe UI", Arial, sans-serif' },
  { id: 'bevietnam', name: 'Be Vietnam Pro', stack: '"Be Vietnam Pro", system-ui, "Segoe UI", Arial, sans-serif' },
  { id: 'nunito', name: 'Nunito', stack: 'Nunito, system-ui, "Segoe UI", Arial, sans-serif' },
];

/** Root font sizes; text styles and most spacing are in rem, so the whole page scales. */
export const FONT_SIZES: Readonly<Record<string, string>> = {
  small: '87.5%',
  medium: '100%',
  large: '112.5%',
};

export function fontLabel(font: FontChoice): string {
  return font.name ?? t('font.system');
}

/** Sets the page's font stack (`--font`) and root text size; an unknown size leaves the size as it is. */
export function applyFont(font: string, fontSize: string): void {
  const root = document.documentElement;
  const choice = FONTS.find((f) => f.id === font) ?? FONTS[0];
  root.style.setProperty('--font', choice.stack);
  const size = Object.hasOwn(FONT_SIZES, fontSize) ? FONT_SIZES[fontSize] : undefined;
  if (size !== undefined) root.style.fontSize = size;
}
