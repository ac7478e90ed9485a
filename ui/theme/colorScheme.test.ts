import { Hct, MaterialDynamicColors, SchemeExpressive } from '@material/material-color-utilities';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { applyColorScheme, kSchemeCacheKey, schemeVariables } from './colorScheme';
import { installFakeMatchMedia, removeFakeMatchMedia } from '../test/fakeMatchMedia';

// Variable role → the library's dynamic colour, written out here to guard the mapping.
const ROLE_SOURCES = {
  primary: 'primary',
  'on-primary': 'onPrimary',
  'primary-container': 'primaryContainer',
  'on-primary-container': 'onPrimaryContainer',
  secondary: 'secondary',
  'on-secondary': 'onSecondary',
  'secondary-container': 'secondaryContainer',
  'on-secondary-container': 'onSecondaryContainer',
  tertiary: 'tertiary',
  'on-tertiary': 'onTertiary',
  'tertiary-container': 'tertiaryContainer',
  'on-tertiary-container': 'onTertiaryContainer',
  error: 'error',
  'on-error': 'onError',
  'error-container': 'errorContainer',
  'on-error-container': 'onErrorContainer',
  surface: 'surface',
  'on-surface': 'onSurface',
  'on-surface-variant': 'onSurfaceVariant',
  outline: 'outline',
  'outline-variant': 'outlineVariant',
  'inverse-surface': 'inverseSurface',
  'inverse-on-surface': 'inverseOnSurface',
  'inverse-primary': 'inversePrimary',
  'surface-dim': 'surfaceDim',
  'surface-bright': 'surfaceBright',
  'surface-lowest': 'surfaceContainerLowest',
  'surface-low': 'surfaceContainerLow',
  'surface-container': 'surfaceContainer',
  'surface-high': 'surfaceContainerHigh',
  'surface-highest': 'surfaceContainerHighest',
} as const;

const FIXED_NAMES = ['success', 'warning', 'info'].flatMap((n) => [
  `--c-${n}`,
  `--c-on-${n}`,
  `--c-${n}-container`,
  `--c-on-${n}-container`,
]);

function expectedDynamic(argb: number, dark: boolean): Record<string, string> {
  const scheme = new SchemeExpressive(Hct.fromInt(argb), dark, 0);
  return Object.fromEntries(
    Object.entries(ROLE_SOURCES).map(([role, source]) => {
      const c = MaterialDynamicColors[source].getArgb(scheme);
      return [`--c-${role}`, `${(c >>> 16) & 255} ${(c >>> 8) & 255} ${c & 255}`];
    }),
  );
}

describe('schemeVariables', () => {
  it.each([
    { seed: '#4CAF50', argb: 0xff4caf50, dark: false },
    { seed: '#4CAF50', argb: 0xff4caf50, dark: true },
    { seed: '#3F51B5', argb: 0xff3f51b5, dark: false },
    { seed: '#3F51B5', argb: 0xff3f51b5, dark: true },
  ])('colours every role of $seed (dark: $dark) from the expressive scheme', ({ seed, argb, dark }) => {
    const vars = schemeVariables(seed, dark)!;
    expect(Object.keys(vars).sort()).toEqual([...Object.keys(expectedDynamic(argb, dark)), ...FIXED_NAMES].sort());
    expect(vars).toMatchObject(expectedDynamic(argb, dark));
  });

  it('uses the fixed sets of the variant', () => {
    expect(schemeVariables('#3F51B5', false)).toMatchObject({
      '--c-success': '27 108 46',
      '--c-on-success': '255 255 255',
      '--c-on-info-container': '0 30 49',
    });
    expect(schemeVariables('#3F51B5', true)).toMatchObject({
      '--c-success': '155 213 163',
      '--c-on-success': '0 57 19',
      '--c-on-info-container': '203 230 255',
    });
  });

  // Fixed values, not the library's own answer: an upgrade of the colour library that changes the
  // scheme has to change this test too, so no colour shifts unseen.
  it.each([
    { dark: false, primary: '#94483e', surface: '#f3fcf3' },
    { dark: true, primary: '#ffb4aa', surface: '#0d1510' },
  ])('keeps the green seed on its known colours (dark: $dark)', ({ dark, primary, surface }) => {
    const hex = (triplet: string | undefined) =>
      `#${triplet!.split(' ').map((n) => Number(n).toString(16).padStart(2, '0')).join('')}`;
    const vars = schemeVariables('#4CAF50', dark)!;
    expect([hex(vars['--c-primary']), hex(vars['--c-surface'])]).toEqual([primary, surface]);
  });

  it('gives nothing for a seed that is not a colour', () => {
    expect(schemeVariables('#4CAF5', false)).toBeNull();
  });
});

describe('applyColorScheme', () => {
  const root = document.documentElement;
  const light = schemeVariables('#4CAF50', false)!;
  const dark = schemeVariables('#4CAF50', true)!;

  beforeEach(() => {
    root.removeAttribute('style');
    root.removeAttribute('data-scheme');
    localStorage.clear();
  });
  afterEach(removeFakeMatchMedia);

  it.each([
    { mode: 'light', systemDark: true, scheme: 'light' },
    { mode: 'dark', systemDark: false, scheme: 'dark' },
    { mode: 'auto', systemDark: true, scheme: 'dark' },
    { mode: 'auto', systemDark: false, scheme: 'light' },
  ])('in $mode with a dark system $systemDark colours $scheme', ({ mode, systemDark, scheme }) => {
    installFakeMatchMedia(systemDark);
    expect(applyColorScheme('#4CAF50', mode)).toBe(true);
    const expected = scheme === 'dark' ? dark : light;
    for (const [name, value] of Object.entries(expected)) expect(root.style.getPropertyValue(name)).toBe(value);
    expect(root.dataset.scheme).toBe(scheme);
    expect(root.style.colorScheme).toBe(scheme);
  });

  it('takes "auto" as light where the view cannot tell the preference', () => {
    applyColorScheme('#4CAF50', 'auto');
    expect(root.dataset.scheme).toBe('light');
  });

  it('keeps the colours shown when the seed is broken', () => {
    installFakeMatchMedia(false);
    applyColorScheme('#3F51B5', 'light');
    const before = root.getAttribute('style');
    expect(applyColorScheme('#12345', 'dark')).toBe(false);
    expect(root.getAttribute('style')).toBe(before);
    expect(root.dataset.scheme).toBe('light');
  });

  describe('the scheme kept from the last start', () => {
    const stamp = (seed: string, variant: string) => `${__APP_VERSION__} ${seed} ${variant}`;
    // A stored scheme whose primary differs from the computed one shows which of the two was used.
    const doctored = { ...light, '--c-primary': '1 2 3' };
    const store = (entry: unknown) => localStorage.setItem(kSchemeCacheKey, JSON.stringify(entry));

    it('is stored with its stamp and used by the next start with the same seed and variant', () => {
      installFakeMatchMedia(false);
      applyColorScheme('#4CAF50', 'light');
      expect(JSON.parse(localStorage.getItem(kSchemeCacheKey)!)).toEqual({ stamp: stamp('#4CAF50', 'light'), vars: light });
      store({ stamp: stamp('#4CAF50', 'light'), vars: doctored });
      root.removeAttribute('style');
      applyColorScheme('#4CAF50', 'light');
      expect(root.style.getPropertyValue('--c-primary')).toBe('1 2 3');
    });

    it.each([
      { case: 'another seed', entry: { stamp: stamp('#3F51B5', 'light'), vars: doctored } },
      { case: 'the other variant', entry: { stamp: stamp('#4CAF50', 'dark'), vars: doctored } },
      { case: 'another build', entry: { stamp: `0.0.0-old #4CAF50 light`, vars: doctored } },
      { case: 'a role missing', entry: { stamp: stamp('#4CAF50', 'light'), vars: { '--c-primary': '1 2 3' } } },
      { case: 'a value that is not a colour', entry: { stamp: stamp('#4CAF50', 'light'), vars: { ...doctored, '--c-surface': 'red; x' } } },
      { case: 'unreadable text', entry: '{"stamp":' },
    ])('is computed anew over $case', ({ entry }) => {
      installFakeMatchMedia(false);
      if (typeof entry === 'string') localStorage.setItem(kSchemeCacheKey, entry);
      else store(entry);
      applyColorScheme('#4CAF50', 'light');
      for (const [name, value] of Object.entries(light)) expect(root.style.getPropertyValue(name)).toBe(value);
      expect(JSON.parse(localStorage.getItem(kSchemeCacheKey)!).vars).toEqual(light);
    });
  });
});
