import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { useSettingsStore } from '../settings/useSettingsStore';
import { schemeVariables } from './colorScheme';
import { installFakeMatchMedia, removeFakeMatchMedia } from '../test/fakeMatchMedia';
import { useThemeEffects } from './useThemeEffects';

const root = document.documentElement;
const surface = () => root.style.getPropertyValue('--c-surface');

beforeEach(() => {
  localStorage.clear();
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  root.removeAttribute('style');
  root.removeAttribute('data-scheme');
});
afterEach(removeFakeMatchMedia);

it('follows the system in "auto" and stops when the mode is fixed', () => {
  const system = installFakeMatchMedia(false);
  const { unmount } = renderHook(() => useThemeEffects());
  expect(root.dataset.scheme).toBe('light');
  expect(surface()).toBe(schemeVariables('#4CAF50', false)!['--c-surface']);

  act(() => system.setDark(true));
  expect(root.dataset.scheme).toBe('dark');
  expect(surface()).toBe(schemeVariables('#4CAF50', true)!['--c-surface']);

  act(() => useSettingsStore.getState().set({ mode: 'light' }));
  expect(root.dataset.scheme).toBe('light');
  act(() => system.setDark(false));
  act(() => system.setDark(true));
  expect(root.dataset.scheme).toBe('light');
  expect(system.listeners.size).toBe(0);

  act(() => useSettingsStore.getState().set({ mode: 'auto' }));
  expect(root.dataset.scheme).toBe('dark');
  unmount();
  expect(system.listeners.size).toBe(0);
});

it('re-colours when the seed changes and keeps the colours for a broken one', () => {
  installFakeMatchMedia(false);
  renderHook(() => useThemeEffects());
  const indigo = schemeVariables('#3F51B5', false)!['--c-primary'];

  act(() => useSettingsStore.getState().set({ seed: '#3F51B5' }));
  expect(root.style.getPropertyValue('--c-primary')).toBe(indigo);

  act(() => useSettingsStore.getState().set({ seed: '#3F51B' }));
  expect(root.style.getPropertyValue('--c-primary')).toBe(indigo);
});

it('applies the font and text size at start and on change', () => {
  useSettingsStore.getState().set({ font: 'inter', fontSize: 'small' });
  renderHook(() => useThemeEffects());
  expect(root.style.getPropertyValue('--font')).toMatch(/^Inter,/);
  expect(root.style.fontSize).toBe('87.5%');

  act(() => useSettingsStore.getState().set({ font: 'nunito', fontSize: 'large' }));
  expect(root.style.getPropertyValue('--font')).toMatch(/^Nunito,/);
  expect(root.style.fontSize).toBe('112.5%');
});
