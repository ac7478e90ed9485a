import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi as vitest } from 'vitest';
import { ToastStack } from '../../feedback/ToastStack';
import { useToastStore } from '../../feedback/useToastStore';
import en from '../../i18n/en.json';
import vi from '../../i18n/vi.json';
import { useHistoryStore, type HistoryEntry } from '../../stores/useHistoryStore';
import { useQueueStore, type QueueItem } from '../../stores/useQueueStore';
import { DEFAULT_SETTINGS, useSettingsStore } from '../../settings/useSettingsStore';
import { useToolStore } from '../../stores/useToolStore';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../../test/fakeBackend';
import { QueueSection } from '../download/QueueSection';
import { HistoryPage } from './HistoryPage';
import { kFirstRows, kMoreRows } from './useDrawnRows';
import { resetStores } from '../../test/resetStores';

let backend: FakeBackend;

// 2024-03-05 14:07 local time.
const AT = new Date(2024, 2, 5, 14, 7).getTime();

const entry = (n: number, over: Partial<HistoryEntry> = {}): HistoryEntry => ({
  id: `id-${n}`,
  url: `https://youtu.be/v${n}`,
  file: `/home/u/Music/Song ${n}.mp3`,
  title: `Song ${n}`,
  artist: `Artist ${n}`,
  thumbnail: '',
  source: 'youtube',
  quality: '192',
  list: '',
  at: AT - n * 60_000,
  ...over,
});

const setHistory = (items: HistoryEntry[]) => act(() => useHistoryStore.setState({ items }));
// The rows shown; role queries over hundreds of rows are slow in jsdom.
const rows = () => Array.from(document.querySelectorAll<HTMLElement>('.history-page__list:not([hidden]) > li'));
const row = (title: string) => rows().find((li) => within(li).queryByText(title))!;
const toasts = () => useToastStore.getState().toasts.map((x) => [x.type, x.text]);
const settle = () => act(async () => {});
/** [title, label] of every row that says its file is missing. */
const missingLabels = () =>
  rows()
    .filter((li) => li.querySelector('.history-row__missing'))
    .map((li) => [li.querySelector('.history-row__title')!.textContent, li.querySelector('.history-row__missing')!.textContent]);

/**
 * jsdom lays nothing out, so nothing ever comes into view: a stand-in for IntersectionObserver that
 * watches what the page asks it to, and reports the end of the drawn rows in view on `come()`.
 */
function installNearEnd() {
  const watched = new Map<Element, IntersectionObserverCallback>();
  class Observer {
    constructor(private readonly callback: IntersectionObserverCallback) {}
    observe(el: Element) {
      watched.set(el, this.callback);
    }
    disconnect() {
      for (const [el, callback] of watched) if (callback === this.callback) watched.delete(el);
    }
  }
  vitest.stubGlobal('IntersectionObserver', Observer);
  const end = () => [...watched.keys()].find((el) => el.isConnected) ?? null;
  return {
    end,
    come: () => {
      const el = end()!;
      act(() => watched.get(el)!([{ target: el, isIntersecting: true } as unknown as IntersectionObserverEntry], {} as IntersectionObserver));
    },
  };
}

beforeEach(() => {
  localStorage.clear();
  useHistoryStore.setState({ items: [], missing: new Set() });
  resetStores();
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'en', outDir: '/home/u/Music' } });
  backend = installFakeBackend();
});

afterEach(() => {
  cleanup();
  vitest.unstubAllGlobals();
  removeFakeBackend();
});

function renderPage() {
  return render(
    <>
      <HistoryPage />
      <ToastStack />
    </>,
  );
}

/** The count beside the search field, as the user reads it. */
const matchCount = () => document.querySelector('.history-search__count')!.textContent;

describe('history page', () => {
  it('shows the empty state without search or clear button', () => {
    renderPage();
    expect(screen.getByText(en['hi.empty'])).toBeTruthy();
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(screen.queryByRole('button', { name: en['hi.clearAll'] })).toBeNull();
  });

  it('counts every match, draws the first rows and more as the end nears, up to 200, and says when nothing matches', () => {
    const near = installNearEnd();
    renderPage();
    setHistory([
      ...Array.from({ length: 300 }, (_, i) => entry(i, { title: `Lofi ${i}` })),
      ...Array.from({ length: 20 }, (_, i) => entry(300 + i)),
    ]);
    const search = screen.getByRole('textbox', { name: en['hi.search'] });
    expect(matchCount()).toBe('320 songs');
    expect(rows()).toHaveLength(kFirstRows);

    fireEvent.change(search, { target: { value: ' LOFI' } });
    expect(matchCount()).toBe('300 songs');
    expect(rows()).toHaveLength(kFirstRows);
    // Each time the end of the drawn rows nears the view, the next ones follow, until 200 are.
    while (near.end()) near.come();
    expect(rows()).toHaveLength(200);
    expect(rows().map((li) => li.querySelector('.history-row__title')!.textContent)).toEqual(
      Array.from({ length: 200 }, (_, i) => `Lofi ${i}`),
    );
    // A screen reader hears where each row stands in the whole list, drawn or not.
    expect([rows()[0], rows()[199]].map((li) => [li!.getAttribute('aria-posinset'), li!.getAttribute('aria-setsize')])).toEqual([
      ['1', '200'],
      ['200', '200'],
    ]);
    // Only the first rows rise into place; the later ones arrive out of view.
    expect(rows().filter((li) => li.classList.contains('history-row--rise'))).toHaveLength(kFirstRows);

    // A new search starts again from the first rows.
    fireEvent.change(search, { target: { value: 'lofi 1' } });
    expect(matchCount()).toBe('111 songs');
    expect(rows()).toHaveLength(kFirstRows);
    expect(rows()[0]!.getAttribute('aria-setsize')).toBe('111');

    fireEvent.change(search, { target: { value: 'nothing like this' } });
    expect(screen.getByText(en['hi.noResult'])).toBeTruthy();
    expect(rows()).toHaveLength(0);
    expect(near.end()).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: en['dl.clearInput'] }));
    expect(rows()).toHaveLength(kFirstRows);
    expect(matchCount()).toBe('320 songs');
    expect(document.activeElement).toBe(search);
    near.come();
    expect(rows()).toHaveLength(kFirstRows + kMoreRows);
    // Two hundred rows drawn take jsdom a few seconds on two cores.
  }, 30_000);

  it.each([
    { lang: 'en', count: '1 song' },
    { lang: 'vi', count: '1 bài' },
  ] as const)('counts a single entry in $lang as one song', ({ lang, count }) => {
    useSettingsStore.getState().set({ lang });
    renderPage();
    setHistory([entry(1)]);
    expect(document.querySelector('.history-search__count')!.textContent).toBe(count);
  });

  it.each([
    { lang: 'en', artist: 'Hoài Lâm', list: '', details: `Hoài Lâm · Song 1.mp3 · Mar 5, 2024, 2:06 PM` },
    { lang: 'en', artist: '', list: '', details: `Song 1.mp3 · Mar 5, 2024, 2:06 PM` },
    { lang: 'vi', artist: 'Hoài Lâm', list: '', details: `Hoài Lâm · Song 1.mp3 · 14:06 5 thg 3, 2024` },
    { lang: 'en', artist: 'Hoài Lâm', list: 'Blue Hours', details: `Hoài Lâm · Blue Hours · Song 1.mp3 · Mar 5, 2024, 2:06 PM` },
  ] as const)('writes the $lang detail line of artist "$artist" and list "$list"', ({ lang, artist, list, details }) => {
    useSettingsStore.getState().set({ lang });
    renderPage();
    setHistory([entry(1, { artist, list })]);
    // Intl may join date and time with a narrow space; compare with plain spaces.
    const line = row('Song 1').querySelector('.history-row__details')!.textContent!.replace(/\s/g, ' ');
    expect(line).toBe(details.replace(/\s/g, ' '));
  });

  it('downloads again through the tool gate, without track info, at the entry quality', async () => {
    renderPage();
    setHistory([entry(1)]);
    act(() => useToolStore.setState({ status: { ytdlp: null, ffmpeg: '7.1', deno: null } }));
    fireEvent.click(within(row('Song 1')).getByRole('button', { name: en['hi.again'] }));
    expect(useQueueStore.getState().order).toEqual([]);
    expect(toasts()).toEqual([['warning', en['toast.needYtdlp']]]);

    act(() => useToolStore.setState({ status: { ytdlp: '2025.06.30', ffmpeg: '7.1', deno: null } }));
    fireEvent.click(within(row('Song 1')).getByRole('button', { name: en['hi.again'] }));
    await settle();
    const { order, byId } = useQueueStore.getState();
    expect(order).toHaveLength(1);
    expect(byId[order[0]!]).toMatchObject({ url: 'https://youtu.be/v1', info: null, quality: '192', edited: false });
    expect(toasts().at(-1)).toEqual(['success', '1 added to the queue']);
    expect(backend.start_download.mock.calls[0]![0].req).toMatchObject({ url: 'https://youtu.be/v1', info: null });
  });

  it('shows a refused "Show in folder" as an error toast', async () => {
    backend.reveal_file.mockRejectedValue('not allowed');
    renderPage();
    setHistory([entry(1)]);
    fireEvent.click(within(row('Song 1')).getByRole('button', { name: en['act.reveal'] }));
    await settle();
    expect(backend.reveal_file.mock.calls[0]![0]).toEqual({ path: '/home/u/Music/Song 1.mp3' });
    expect(toasts()).toEqual([['error', 'not allowed']]);
    expect(useHistoryStore.getState().items).toHaveLength(1);
    expect(missingLabels()).toEqual([]);
  });

  it.each([
    { lang: 'en', dict: en },
    { lang: 'vi', dict: vi },
  ] as const)('says in $lang that a file gone since the check is gone, and marks its row', async ({ lang, dict }) => {
    useSettingsStore.getState().set({ lang });
    backend.reveal_file.mockRejectedValue('@file_missing|/home/u/Music/Song 1.mp3');
    renderPage();
    setHistory([entry(1), entry(2)]);
    fireEvent.click(within(row('Song 1')).getByRole('button', { name: dict['act.reveal'] }));
    await settle();
    expect(toasts()).toEqual([['error', dict['e.file_missing']]]);
    expect(missingLabels()).toEqual([['Song 1', dict['hi.missing']]]);
    expect(useHistoryStore.getState().items).toHaveLength(2);
  });

  it('asks once, as the page opens and as the window gains the focus, which files are gone', async () => {
    setHistory([entry(1), entry(2), entry(3), entry(4, { file: '/home/u/Music/Song 1.mp3' })]);
    backend.missing_files.mockResolvedValue(['/home/u/Music/Song 2.mp3']);
    renderPage();
    await settle();
    // One call for the whole list, each file once; the rows ask nothing themselves.
    expect(backend.missing_files.mock.calls).toEqual([
      [{ paths: ['/home/u/Music/Song 1.mp3', '/home/u/Music/Song 2.mp3', '/home/u/Music/Song 3.mp3'] }],
    ]);
    expect(missingLabels()).toEqual([['Song 2', en['hi.missing']]]);
    const details = row('Song 2').querySelector('.history-row__details')!.textContent!.replace(/\s/g, ' ');
    expect(details).toMatch(/^File missing · Artist 2 · Song 2\.mp3 · /);
    // Nothing left to delete: only the row that still has its file offers it.
    expect(within(row('Song 2')).queryByRole('button', { name: en['hi.delFile'] })).toBeNull();
    expect(within(row('Song 1')).queryByRole('button', { name: en['hi.delFile'] })).not.toBeNull();

    // Song 2 came back and Song 3 went while the window was elsewhere.
    backend.missing_files.mockResolvedValue(['/home/u/Music/Song 3.mp3', '/not/asked/about.mp3']);
    await act(async () => void window.dispatchEvent(new Event('focus')));
    expect(backend.missing_files).toHaveBeenCalledTimes(2);
    expect(missingLabels()).toEqual([['Song 3', en['hi.missing']]]);

    // A failed check changes nothing; a page that is gone asks no more.
    backend.missing_files.mockRejectedValue('@no_deskhost');
    await act(async () => void window.dispatchEvent(new Event('focus')));
    expect(missingLabels()).toEqual([['Song 3', en['hi.missing']]]);
    cleanup();
    await act(async () => void window.dispatchEvent(new Event('focus')));
    expect(backend.missing_files).toHaveBeenCalledTimes(3);
  });

  it.each([
    { case: 'the backend deletes it', answer: null, left: ['id-2'], toast: ['success', en['toast.fileDeleted']] },
    {
      case: 'the backend refuses a file that is not an MP3',
      answer: '@delete_failed|not an mp3',
      left: ['id-1', 'id-2'],
      toast: ['error', 'Couldn’t delete the file: not an mp3'],
    },
  ])('deletes a file after confirmation: $case', async ({ answer, left, toast }) => {
    if (answer !== null) backend.delete_file.mockRejectedValue(answer);
    renderPage();
    setHistory([entry(1, { file: '/home/u/Music/Song 1.MP3.txt' }), entry(2)]);

    fireEvent.click(within(row('Song 1')).getByRole('button', { name: en['hi.delFile'] }));
    const dialog = screen.getByRole('dialog', { name: en['cf.delFile.t'] });
    expect(dialog.textContent).toContain('“Song 1.MP3.txt” will be deleted from your disk.');
    expect(backend.delete_file).not.toHaveBeenCalled();

    fireEvent.click(within(dialog).getByRole('button', { name: en['b.delete'] }));
    await settle();
    expect(backend.delete_file.mock.calls.map(([a]) => a)).toEqual([{ path: '/home/u/Music/Song 1.MP3.txt' }]);
    expect(useHistoryStore.getState().items.map((x) => x.id)).toEqual(left);
    expect(toasts()).toEqual([toast]);
  });

  it.each([
    { lang: 'en', dict: en, deleted: 'Artist 1 · File deleted' },
    { lang: 'vi', dict: vi, deleted: 'Artist 1 · Đã xoá tệp' },
  ] as const)('turns the queue row of a deleted file from saved to deleted in $lang', async ({ lang, dict, deleted }) => {
    useSettingsStore.getState().set({ lang });
    const saved: QueueItem = {
      id: 'id-1',
      jobId: 'job-1',
      url: 'https://youtu.be/v1',
      info: { source: 'youtube', url: 'https://youtu.be/v1', title: 'Song 1', artist: 'Artist 1', album: '', year: '', thumbnail: '', duration: 0 },
      edited: false,
      quality: '192',
      stage: 'done',
      percent: 100,
      speed: '',
      eta: '',
      message: '',
      file: entry(1).file,
    };
    useQueueStore.setState({ order: ['id-1'], byId: { 'id-1': saved } });
    render(<QueueSection />);
    renderPage();
    setHistory([entry(1)]);
    const queueRow = document.querySelector<HTMLElement>('.queue-row')!;
    const status = () => queueRow.querySelector('.queue-row__status')!.textContent;
    const actions = () => within(queueRow).queryAllByRole('button').map((b) => b.getAttribute('aria-label'));
    expect(actions()).toEqual([dict['act.reveal'], dict['act.remove']]);
    expect(queueRow.querySelector('.cover__badge')).not.toBeNull();

    fireEvent.click(within(row('Song 1')).getByRole('button', { name: dict['hi.delFile'] }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: dict['b.delete'] }));
    await settle();
    expect(status()).toBe(deleted);
    expect(actions()).toEqual([dict['act.remove']]);
    expect(queueRow.querySelector('.cover__badge')).toBeNull();
  });

  it('clears everything after confirmation, with no toast, and cancelling keeps it', async () => {
    renderPage();
    setHistory([entry(1), entry(2)]);
    fireEvent.click(screen.getByRole('button', { name: en['hi.clearAll'] }));
    fireEvent.click(within(screen.getByRole('dialog', { name: en['cf.clearHist.t'] })).getByRole('button', { name: en['b.cancel'] }));
    expect(useHistoryStore.getState().items).toHaveLength(2);

    // The cancelled dialog may still be leaving: the page's own button comes first.
    fireEvent.click(screen.getAllByRole('button', { name: en['hi.clearAll'] })[0]!);
    const dialog = screen.getAllByRole('dialog', { name: en['cf.clearHist.t'] }).at(-1)!;
    fireEvent.click(within(dialog).getByRole('button', { name: en['hi.clearAll'] }));
    await settle();
    expect(useHistoryStore.getState().items).toEqual([]);
    expect(toasts()).toEqual([]);
    expect(backend.delete_file).not.toHaveBeenCalled();
  });
});
