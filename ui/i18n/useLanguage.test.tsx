import { act, cleanup, render, screen } from '@testing-library/react';
import { memo } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsStore } from '../settings/useSettingsStore';
import { t } from './t';
import { useDocumentLanguage, useLanguage } from './useLanguage';

/** Memoised with no props: only its own subscription can re-render it. */
const Label = memo(function Label() {
  useLanguage();
  return <p>{t('nav.history')}</p>;
});

function Probe() {
  useDocumentLanguage();
  return <Label />;
}

describe('useLanguage', () => {
  beforeEach(() => useSettingsStore.setState(useSettingsStore.getInitialState(), true));
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  it('re-renders a memoised component in the chosen language and marks the document with it', () => {
    render(<Probe />);
    act(() => useSettingsStore.getState().set({ lang: 'vi' }));
    expect(screen.getByText('Lịch sử')).toBeTruthy();
    expect(document.documentElement.lang).toBe('vi');
    act(() => useSettingsStore.getState().set({ lang: 'en' }));
    expect(screen.getByText('History')).toBeTruthy();
    expect(document.documentElement.lang).toBe('en');
  });

  it('follows the preferred languages while the setting is auto', () => {
    const languages = vi.spyOn(navigator, 'languages', 'get').mockReturnValue(['fr-FR', 'en-GB']);
    render(<Probe />);
    expect(document.documentElement.lang).toBe('en');
    languages.mockReturnValue(['vi-VN']);
    act(() => {
      window.dispatchEvent(new Event('languagechange'));
    });
    expect(screen.getByText('Lịch sử')).toBeTruthy();
    expect(document.documentElement.lang).toBe('vi');
  });
});
