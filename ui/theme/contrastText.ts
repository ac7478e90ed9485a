import { parseSeed } from './seed';

const DARK_TEXT = '#1b1b1f';
const LIGHT_TEXT = '#ffffff';

function linear(channel: number): number {
  const c = channel / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/**
 * The text colour that stays readable on `hex` (a check mark on a colour swatch): dark on light
 * colours, white on dark ones, split at relative luminance 0.179. An unreadable colour gets white.
 */
export function contrastText(hex: string): string {
  const argb = parseSeed(hex);
  if (argb === null) return LIGHT_TEXT;
  const luminance =
    0.2126 * linear((argb >> 16) & 0xff) + 0.7152 * linear((argb >> 8) & 0xff) + 0.0722 * linear(argb & 0xff);
  return luminance > 0.179 ? DARK_TEXT : LIGHT_TEXT;
}
