import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import en from '../i18n/en.json';
import vi from '../i18n/vi.json';
import { useSettingsStore } from '../settings/useSettingsStore';
import { ShortcutsDialog } from './ShortcutsDialog';
import { useFrameStore } from '../stores/useFrameStore';

describe('the shortcut list', () => {
  beforeEach(() => {
    useSettingsStore.setState(useSettingsStore.getInitialState(), true);
    useFrameStore.setState({ ...useFrameStore.getInitialState(), shortcutsOpen: true }, true);
  });
  afterEach(cleanup);

  it.each([
    { lang: 'en', dict: en, or: 'or' },
    { lang: 'vi', dict: vi, or: 'hoặc' },
  ] as const)('shows Ctrl+K and / as one row, each action once ($lang)', ({ lang, dict, or }) => {
    useSettingsStore.getState().set({ lang });
    render(<ShortcutsDialog />);
    const rows = within(screen.getByRole('dialog', { name: dict['sc.title'] })).getAllByRole('listitem');
    const focusRows = rows.filter((r) => r.textContent!.startsWith(dict['sc.focus']));
    expect(focusRows.map((r) => r.textContent)).toEqual([`${dict['sc.focus']}Ctrl+K${or}/`]);
    const actions = rows.map((r) => r.firstElementChild!.textContent);
    expect(new Set(actions).size).toBe(actions.length);
  });
});
