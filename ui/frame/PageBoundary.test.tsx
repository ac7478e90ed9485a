import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi as vitest } from 'vitest';
import en from '../i18n/en.json';
import { DEFAULT_SETTINGS, useSettingsStore } from '../settings/useSettingsStore';
import { UNFINISHED_KEY } from '../stores/unfinishedLinks';
import { showPage, type Page } from '../stores/useFrameStore';
import { useHistoryStore, type HistoryEntry } from '../stores/useHistoryStore';
import { useInputStore } from '../stores/useInputStore';
import { useQueueStore } from '../stores/useQueueStore';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../test/fakeBackend';
import { historyEntry } from '../test/historyEntry';
import { queueItem } from '../test/queueItem';
import { resetStores } from '../test/resetStores';
import { NavRail } from './NavRail';
import { PageArea } from './PageArea';

let backend: FakeBackend;

const entry = historyEntry('h1');

/** A draft the link field cannot draw. */
const brokenDraft = () => useInputStore.setState({ text: null as unknown as string });

/** The frame's navigation and the page area, as the window holds them. */
const renderFrame = () =>
  render(
    <>
      <NavRail />
      <PageArea />
    </>,
  );

const failure = () => screen.queryByRole('heading', { level: 1, name: en['pf.title'] });
const pageHeading = (name: string) => screen.queryByRole('heading', { level: 1, name });
const goTo = (page: Page) => fireEvent.click(document.getElementById(`nav-${page}`)!);

interface Case {
  page: Page;
  heading: string;
  /** Data the page cannot draw, put in its store as a fault would leave it. */
  fault: () => void;
  reset: string;
  /** What the reset left of the page's data. */
  left: () => unknown;
  kept: unknown;
}

const kCases: Case[] = [
  {
    page: 'history',
    heading: en['hi.title'],
    fault: () => useHistoryStore.setState({ items: [entry, null as unknown as HistoryEntry] }),
    reset: en['pf.reset.history'],
    left: () => useHistoryStore.getState().items,
    kept: [],
  },
  {
    page: 'settings',
    heading: en['set.title'],
    fault: () =>
      useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, seed: null as unknown as string, outDir: '/m', parallel: 4 } }),
    reset: en['pf.reset.settings'],
    left: () => useSettingsStore.getState().s,
    kept: { ...DEFAULT_SETTINGS, outDir: '/m' },
  },
  {
    page: 'download',
    heading: en['dl.title'],
    fault: () => {
      brokenDraft();
      const running = queueItem('a', { stage: 'downloading', jobId: 'job-a', percent: 40 });
      useQueueStore.setState({ order: ['a'], byId: { a: running }, jobs: { 'job-a': 'a' } });
      localStorage.setItem(UNFINISHED_KEY, JSON.stringify({ state: { links: [{ url: 5 }] }, version: 1 }));
    },
    reset: en['pf.reset.download'],
    left: () => [
      useQueueStore.getState().order,
      useInputStore.getState().text,
      backend.argsOf('cancel_download'),
      localStorage.getItem(UNFINISHED_KEY),
    ],
    kept: [[], '', [{ id: 'job-a' }], null],
  },
];

beforeEach(() => {
  localStorage.clear();
  resetStores();
  backend = installFakeBackend({ check_tools: () => ({ ytdlp: '2025.01.15', ffmpeg: '7.1', deno: null }) });
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'en', outDir: '/home/u/Music' } });
  // React reports every fault a boundary catches; these are the faults the tests make.
  vitest.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vitest.restoreAllMocks();
  removeFakeBackend();
});

describe('a page behind its boundary', () => {
  it.each(kCases)('$page: a fault shows a message in its place, the frame still leads elsewhere, the reset draws the page', (c) => {
    c.fault();
    act(() => showPage(c.page));
    renderFrame();
    expect(failure()).toBeTruthy();
    expect(pageHeading(c.heading)).toBeNull();

    const elsewhere = c.page === 'settings' ? 'history' : 'settings';
    goTo(elsewhere);
    expect(failure()).toBeNull();
    expect(pageHeading(elsewhere === 'history' ? en['hi.title'] : en['set.title'])).toBeTruthy();
    goTo(c.page);
    expect(failure()).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: c.reset }));
    expect(failure()).toBeNull();
    expect(pageHeading(c.heading)).toBeTruthy();
    expect(c.left()).toEqual(c.kept);
  });

  it('tries the download page again when the user comes back to it, though it stays made while away', () => {
    brokenDraft();
    renderFrame();
    expect(failure()).toBeTruthy();

    goTo('history');
    act(() => useInputStore.setState({ text: 'lofi beats' }));
    goTo('download');
    expect(failure()).toBeNull();
    expect((screen.getByLabelText(en['dl.hint']) as HTMLInputElement).value).toBe('lofi beats');
  });
});
