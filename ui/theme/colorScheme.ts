import { Hct, MaterialDynamicColors as M, SchemeExpressive, type DynamicColor } from '@material/material-color-utilities';
import { isRecord } from '../settings/storedMembers';
import { parseSeed, rgbTriplet } from './seed';

/** Variable role name → the dynamic colour it is taken from. */
const DYNAMIC_ROLES: ReadonlyArray<readonly [string, DynamicColor]> = [
  ['primary', M.primary],
  ['on-primary', M.onPrimary],
  ['primary-container', M.primaryContainer],
  ['on-primary-container', M.onPrimaryContainer],
  ['secondary', M.secondary],
  ['on-secondary', M.onSecondary],
  ['secondary-container', M.secondaryContainer],
  ['on-secondary-container', M.onSecondaryContainer],
  ['tertiary', M.tertiary],
  ['on-tertiary', M.onTertiary],
  ['tertiary-container', M.tertiaryContainer],
  ['on-tertiary-container', M.onTertiaryContainer],
  ['error', M.error],
  ['on-error', M.onError],
  ['error-container', M.errorContainer],
  ['on-error-container', M.onErrorContainer],
  ['surface', M.surface],
  ['on-surface', M.onSurface],
  ['on-surface-variant', M.onSurfaceVariant],
  ['outline', M.outline],
  ['outline-variant', M.outlineVariant],
  ['inverse-surface', M.inverseSurface],
  ['inverse-on-surface', M.inverseOnSurface],
  ['inverse-primary', M.inversePrimary],
  ['surface-dim', M.surfaceDim],
  ['surface-bright', M.surfaceBright],
  ['surface-lowest', M.surfaceContainerLowest],
  ['surface-low', M.surfaceContainerLow],
  ['surface-container', M.surfaceContainer],
  ['surface-high', M.surfaceContainerHigh],
  ['surface-highest', M.surfaceContainerHighest],
];

/** Colour, on colour, container, on container: the same for every seed. */
type FixedSet = readonly [string, string, string, string];

const FIXED_SETS: Readonly<Record<string, { light: FixedSet; dark: FixedSet }>> = {
  success: {
    light: ['#1B6C2E', '#FFFFFF', '#B6F2BE', '#00210A'],
    dark: ['#9BD5A3', '#003913', '#00531F', '#B6F2BE'],
  },
  warning: {
    light: ['#8A5100', '#FFFFFF', '#FFDCBC', '#2C1600'],
    dark: ['#FFB870', '#4A2800', '#693C00', '#FFDCBC'],
  },
  info: {
    light: ['#00639B', '#FFFFFF', '#CBE6FF', '#001E31'],
    dark: ['#95CCFF', '#003352', '#004A75', '#CBE6FF'],
  },
};

export const DARK_QUERY = '(prefers-color-scheme: dark)';

/**
 * Every colour variable (`--c-…` → "R G B") for a seed in the light or dark variant, or null when
 * the seed is not a colour.
 */
export function schemeVariables(seed: string, dark: boolean): Record<string, string> | null {
  const argb = parseSeed(seed);
  if (argb === null) return null;
  const scheme = new SchemeExpressive(Hct.fromInt(argb), dark, 0);
  const vars: Record<string, string> = {};
  for (const [role, color] of DYNAMIC_ROLES) vars[`--c-${role}`] = rgbTriplet(color.getArgb(scheme));
  for (const [name, set] of Object.entries(FIXED_SETS)) {
    const names = [`--c-${name}`, `--c-on-${name}`, `--c-${name}-container`, `--c-on-${name}-container`];
    (dark ? set.dark : set.light).forEach((hex, i) => {
      vars[names[i]!] = rgbTriplet(parseInt(hex.slice(1), 16));
    });
  }
  return vars;
}

export const kSchemeCacheKey = 'tunelift.scheme';

/**
 * What a stored scheme must have been computed with to stand for a new computation: this build's
 * version (the colour library and the roles come with it), the seed and the variant.
 */
const cacheStamp = (seed: string, dark: boolean) => `${__APP_VERSION__} ${seed} ${dark ? 'dark' : 'light'}`;

const isTriplet = (v: unknown) => typeof v === 'string' && /^\d{1,3} \d{1,3} \d{1,3}$/.test(v);

/** The scheme stored by an earlier start for the same stamp, or null (none, another, unreadable). */
function storedScheme(seed: string, dark: boolean): Record<string, string> | null {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(kSchemeCacheKey) ?? 'null');
    if (!isRecord(stored)) return null;
    const { stamp, vars } = stored;
    if (stamp !== cacheStamp(seed, dark) || !isRecord(vars)) return null;
    const entries = Object.entries(vars);
    const expected = DYNAMIC_ROLES.length + 4 * Object.keys(FIXED_SETS).length;
    if (entries.length !== expected || !entries.every(([k, v]) => k.startsWith('--c-') && isTriplet(v))) return null;
    return vars as Record<string, string>;
  } catch {
    return null;
  }
}

/**
 * The scheme's variables, as `schemeVariables` gives them; the last one is kept in local storage,
 * so that a start with the same seed and variant skips the colour maths (a good part of the script
 * the first frame waits for).
 */
function cachedSchemeVariables(seed: string, dark: boolean): Record<string, string> | null {
  const stored = storedScheme(seed, dark);
  if (stored !== null) return stored;
  const vars = schemeVariables(seed, dark);
  if (vars === null) return null;
  try {
    localStorage.setItem(kSchemeCacheKey, JSON.stringify({ stamp: cacheStamp(seed, dark), vars }));
  } catch {
    /* computed again at the next start */
  }
  return vars;
}

/** Whether the system asks for dark colours; a view without media queries counts as light. */
export function systemPrefersDark(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(DARK_QUERY).matches;
}

export function isDarkMode(mode: string): boolean {
  return mode === 'dark' || (mode === 'auto' && systemPrefersDark());
}

/**
 * Colours the page: writes every colour variable on the document root and names the variant in
 * `data-scheme` and `color-scheme` (so native controls and scroll bars follow). A seed that is
 * not a colour changes nothing, keeping the colours already shown; the result says whether the
 * scheme was applied.
 */
export function applyColorScheme(seed: string, mode: string): boolean {
  const dark = isDarkMode(mode);
  const vars = cachedSchemeVariables(seed, dark);
  if (vars === null) return false;
  const root = document.documentElement;
  for (const [name, value] of Object.entries(vars)) root.style.setProperty(name, value);
  const variant = dark ? 'dark' : 'light';
  root.dataset.scheme = variant;
  root.style.colorScheme = variant;
  return true;
}
