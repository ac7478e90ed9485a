import { act, cleanup, render, screen } from '@testing-library/react';
import { memo, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import en from '../i18n/en.json';
import vi from '../i18n/vi.json';
import { useSettingsStore } from '../settings/useSettingsStore';
import { ConfirmDialog } from './ConfirmDialog';
import { SideSheet } from './SideSheet';
import { ToastStack } from './ToastStack';
import { toast, useToastStore } from './useToastStore';

/** Never re-renders its children itself: only their own subscriptions can. */
const Frozen = memo(function Frozen({ children }: { children: ReactNode }) {
  return children;
});

const kPieces: Array<{ name: string; element: ReactNode; keys: Array<keyof typeof en> }> = [
  {
    name: 'confirmation dialog',
    element: <ConfirmDialog open onClose={() => {}} onConfirm={() => {}} title="?" body="?" />,
    keys: ['b.cancel', 'b.confirm'],
  },
  { name: 'side sheet', element: <SideSheet open onClose={() => {}} title="?" />, keys: ['b.close'] },
  { name: 'toast', element: <ToastStack />, keys: ['b.close'] },
];

beforeEach(() => {
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en' });
});

afterEach(cleanup);

describe('feedback pieces', () => {
  it.each(kPieces)('show the $name in a language chosen while it is shown', ({ element, keys }) => {
    render(<Frozen>{element}</Frozen>);
    act(() => void toast.info('Note'));
    const names = (dict: Record<string, string>) => keys.map((key) => screen.queryByRole('button', { name: dict[key] }) !== null);
    expect(names(en)).toEqual(keys.map(() => true));

    act(() => useSettingsStore.getState().set({ lang: 'vi' }));
    expect(names(vi)).toEqual(keys.map(() => true));
    expect(names(en)).toEqual(keys.map(() => false));
  });
});
