import { act, cleanup, render, screen, within } from '@testing-library/react';
import type { ReactElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import en from '../i18n/en.json';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../test/fakeBackend';
import { QueueSection } from '../pages/download/QueueSection';
import { HistoryPage } from '../pages/history/HistoryPage';
import { ResetCard } from '../pages/settings/ResetCard';
import { useHistoryStore } from '../stores/useHistoryStore';
import { useQueueStore, type QueueItem } from '../stores/useQueueStore';
import { DEFAULT_SETTINGS, useSettingsStore } from '../settings/useSettingsStore';
import { useToolStore } from '../stores/useToolStore';
import { pressEnter } from '../test/pressEnter';
import { useToastStore } from './useToastStore';
import { historyEntry } from '../test/historyEntry';
import { queueItem } from '../test/queueItem';

let backend: FakeBackend;

const entry = historyEntry('h1');


function setQueue(...items: QueueItem[]) {
  useQueueStore.setState({ order: items.map((x) => x.id), byId: Object.fromEntries(items.map((x) => [x.id, x])), jobs: {} });
}

const stages = () => Object.values(useQueueStore.getState().byId).map((x) => x.stage);

interface Case {
  name: string;
  page: () => ReactElement;
  /** The button that asks, once the page shows. */
  opener: () => HTMLElement;
  dialog: string;
  /** What the confirmed action would have changed, read after Enter. */
  left: () => unknown;
  kept: unknown;
}

const kCases: Case[] = [
  {
    name: 'delete a file',
    page: () => <HistoryPage />,
    opener: () => screen.getByRole('button', { name: en['hi.delFile'] }),
    dialog: en['cf.delFile.t'],
    left: () => [backend.delete_file.mock.calls.length, useHistoryStore.getState().items.length],
    kept: [0, 1],
  },
  {
    name: 'clear the history',
    page: () => <HistoryPage />,
    opener: () => screen.getByRole('button', { name: en['hi.clearAll'] }),
    dialog: en['cf.clearHist.t'],
    left: () => useHistoryStore.getState().items.length,
    kept: 1,
  },
  {
    name: 'reset the settings',
    page: () => <ResetCard />,
    opener: () => screen.getByRole('button', { name: en['b.reset'] }),
    dialog: en['cf.reset.t'],
    left: () => useSettingsStore.getState().s.parallel,
    kept: 4,
  },
  {
    name: 'clear the queue',
    page: () => <QueueSection />,
    opener: () => screen.getByRole('button', { name: en['dl.clearDone'] }),
    dialog: en['cf.clearDone.t'],
    left: stages,
    kept: ['downloading', 'done'],
  },
  {
    name: 'stop all downloads',
    page: () => <QueueSection />,
    opener: () => screen.getByRole('button', { name: en['dl.stopAll'] }),
    dialog: en['cf.stopAll.t'],
    left: () => [stages(), backend.cancel_download.mock.calls.length],
    kept: [['downloading', 'done'], 0],
  },
];

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  backend = installFakeBackend();
  useHistoryStore.setState({ items: [entry] });
  useToolStore.setState(useToolStore.getInitialState(), true);
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'en', outDir: '/home/u/Music', parallel: 4 } });
  setQueue(queueItem('a', { stage: 'downloading', percent: 40 }), queueItem('b', { stage: 'done', file: '/m/b.mp3' }));
});

afterEach(() => {
  cleanup();
  removeFakeBackend();
  vi.useRealTimers();
});

describe('every destructive confirmation', () => {
  it.each(kCases)('to $name opens on Cancel with its ring, so Enter on the opener then Enter again cancels', (c) => {
    render(c.page());
    c.opener().focus();
    pressEnter();
    const dialog = screen.getByRole('dialog', { name: c.dialog });
    act(() => vi.advanceTimersByTime(60));

    const cancel = within(dialog).getByRole('button', { name: en['b.cancel'] });
    expect(document.activeElement).toBe(cancel);
    expect(cancel.hasAttribute('data-focus-ring')).toBe(true);

    pressEnter();
    act(() => vi.advanceTimersByTime(260));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(c.left()).toEqual(c.kept);
  });

});
