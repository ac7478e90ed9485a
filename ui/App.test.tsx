import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './App';
import { useFrameStore, type Page } from './stores/useFrameStore';
import en from './i18n/en.json';
import { useInputStore } from './stores/useInputStore';
import { useQueueStore, type QueueItem, type Stage } from './stores/useQueueStore';
import { DEFAULT_SETTINGS, useSettingsStore } from './settings/useSettingsStore';
import { useToolStore } from './stores/useToolStore';
import { deferred } from './test/deferred';
import { installFakeBackend as fakeHost, removeFakeBackend } from './test/fakeBackend';
import { resetStores } from './test/resetStores';

const emit = (name: string, payload: unknown) => act(() => window.__tunelift_emit!(name, JSON.stringify(payload)));
const settle = () => act(async () => {});

let frames: FrameRequestCallback[];
function nextFrame() {
  const due = frames;
  frames = [];
  act(() => due.forEach((cb) => cb(performance.now())));
}

function fakeWebViewClipboard(readText: () => Promise<string>) {
  Object.defineProperty(navigator, 'clipboard', { value: { readText: vi.fn(readText) }, configurable: true });
}

const navItem = (page: Page | 'about') => document.getElementById(`nav-${page}`)!;
const currentPage = () => document.querySelector('.nav-rail [aria-current="page"]')?.id.replace('nav-', '');
const titleBar = () => document.querySelector<HTMLElement>('.title-bar')!;
const input = () => screen.getByLabelText(en['dl.hint']) as HTMLInputElement;
/** The page's level-one headings the user can see: the page shown. */
const pageTitles = () => screen.getAllByRole('heading', { level: 1 }).map((h) => h.textContent);

function queueItem(id: string, stage: Stage, percent: number): QueueItem {
  return {
    id,
    jobId: stage === 'queued' ? null : `job-${id}`,
    url: `https://youtu.be/${id}`,
    info: null,
    edited: false,
    quality: 'best',
    stage,
    percent,
    speed: '',
    eta: '',
    message: '',
    file: null,
  };
}

function setQueue(items: QueueItem[]) {
  useQueueStore.setState({
    order: items.map((x) => x.id),
    byId: Object.fromEntries(items.map((x) => [x.id, x])),
    jobs: Object.fromEntries(items.filter((x) => x.jobId).map((x) => [x.jobId!, x.id])),
  });
}

beforeEach(() => {
  localStorage.clear();
  resetStores();
  // A save folder is set, so only the start-up tests see default_output_dir.
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, outDir: '/home/u/Music' } });
  frames = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => frames.push(cb));
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => {});
  document.title = '';
  delete document.documentElement.dataset.shown;
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  removeFakeBackend();
  Reflect.deleteProperty(navigator, 'clipboard');
  document.body.replaceChildren();
});

describe('keyboard shortcuts', () => {
  /** Where a key is pressed: a text field, an editable element, or the page itself. */
  function target(where: 'field' | 'editable' | 'page'): HTMLElement {
    if (where === 'page') return document.body;
    const el = document.createElement(where === 'field' ? 'input' : 'div');
    if (where === 'editable') el.setAttribute('contenteditable', 'true');
    document.body.append(el);
    return el;
  }

  it.each([
    { keys: 'Ctrl+2', key: '2', ctrl: true, where: 'field', from: 'download', page: 'history', focus: 0 },
    { keys: 'Ctrl+3', key: '3', ctrl: true, where: 'editable', from: 'download', page: 'settings', focus: 0 },
    { keys: 'Ctrl+,', key: ',', ctrl: true, where: 'page', from: 'history', page: 'settings', focus: 0 },
    { keys: 'Ctrl+1', key: '1', ctrl: true, where: 'field', from: 'settings', page: 'download', focus: 0 },
    { keys: 'Ctrl+K', key: 'K', ctrl: true, where: 'field', from: 'history', page: 'download', focus: 1 },
    { keys: '/', key: '/', ctrl: false, where: 'page', from: 'history', page: 'download', focus: 1 },
  ] as const)('$keys pressed in the $where shows $page', ({ key, ctrl, where, from, page, focus }) => {
    render(<App />);
    act(() => useFrameStore.setState({ page: from }));
    const passedOn = fireEvent.keyDown(target(where), { key, ctrlKey: ctrl });
    expect(passedOn).toBe(false);
    expect(currentPage()).toBe(page);
    expect(useInputStore.getState().focusSeq).toBe(focus);
  });

  it.each([
    { keys: '/', key: '/', ctrl: false, where: 'field' },
    { keys: '/', key: '/', ctrl: false, where: 'editable' },
    { keys: '?', key: '?', ctrl: false, where: 'field' },
    { keys: 'Ctrl+X', key: 'x', ctrl: true, where: 'page' },
    { keys: 'Ctrl+/', key: '/', ctrl: true, where: 'page' },
  ] as const)('$keys pressed in the $where types as usual', ({ key, ctrl, where }) => {
    render(<App />);
    act(() => useFrameStore.setState({ page: 'history' }));
    const passedOn = fireEvent.keyDown(target(where), { key, ctrlKey: ctrl });
    expect(passedOn).toBe(true);
    expect(currentPage()).toBe('history');
    expect(useInputStore.getState().focusSeq).toBe(0);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('? outside a field opens the list of shortcuts, one row per action', () => {
    render(<App />);
    fireEvent.keyDown(document.body, { key: '?', shiftKey: true });
    const dialog = screen.getByRole('dialog', { name: en['sc.title'] });
    const rows = within(dialog).getAllByRole('listitem');
    expect(rows.map((r) => r.textContent)).toEqual([
      `${en['sc.focus']}Ctrl+K${en['sc.or']}/`,
      `${en['sc.paste']}Ctrl+V`,
      `${en['sc.add']}Enter`,
      `${en['sc.nav']}Ctrl+1 · 2 · 3`,
      `${en['sc.settings']}Ctrl+,`,
      `${en['sc.help']}?`,
      `${en['sc.close']}Esc`,
    ]);
  });

  describe('Ctrl+V', () => {
    it.each([
      { case: 'the backend reads the clipboard', backend: '  https://youtu.be/abc \n', webView: null, handed: 'https://youtu.be/abc' },
      { case: 'the backend fails, the web view reads it', backend: null, webView: 'lofi beats', handed: 'lofi beats' },
      { case: 'the clipboard holds only spaces', backend: '  \n ', webView: null, handed: null },
      { case: 'both readings fail', backend: null, webView: null, handed: null },
    ])('outside a field, when $case', async ({ backend, webView, handed }) => {
      fakeHost({
        read_clipboard: () => {
          if (backend === null) throw new Error('no clipboard');
          return backend;
        },
      });
      fakeWebViewClipboard(() => (webView === null ? Promise.reject(new Error('denied')) : Promise.resolve(webView)));
      render(<App />);
      act(() => useFrameStore.setState({ page: 'settings' }));

      const passedOn = fireEvent.keyDown(document.body, { key: 'v', ctrlKey: true });
      await settle();

      expect(passedOn).toBe(false);
      expect(input().value).toBe(handed ?? '');
      expect(currentPage()).toBe(handed === null ? 'settings' : 'download');
    });

    it('inside a field pastes as usual and reads nothing', async () => {
      const host = fakeHost({ read_clipboard: () => 'https://youtu.be/abc' });
      render(<App />);
      act(() => useFrameStore.setState({ page: 'settings' }));
      await settle();
      const readsBefore = host.sent('read_clipboard').length;

      const passedOn = fireEvent.keyDown(target('field'), { key: 'V', ctrlKey: true });
      await settle();

      expect(passedOn).toBe(true);
      expect(host.sent('read_clipboard')).toHaveLength(readsBefore);
      expect(useInputStore.getState().text).toBe('');
      expect(currentPage()).toBe('settings');
    });
  });
});

describe('dropping onto the window', () => {
  function dataTransfer(data: Partial<Record<string, string>>) {
    return { types: Object.keys(data), getData: (type: string) => data[type] ?? '', dropEffect: 'none' };
  }
  const overlay = () => screen.queryByText(en['dnd.title']);

  it('shows the overlay until every drag enter is matched by a drag leave', () => {
    render(<App />);
    const dt = dataTransfer({ 'text/plain': 'https://youtu.be/abc' });
    const inner = navItem('history');

    expect(fireEvent.dragEnter(document.body, { dataTransfer: dt })).toBe(false);
    fireEvent.dragEnter(inner, { dataTransfer: dt });
    expect(fireEvent.dragOver(inner, { dataTransfer: dt })).toBe(false);
    expect(dt.dropEffect).toBe('copy');
    expect(overlay()).not.toBeNull();

    fireEvent.dragLeave(inner, { dataTransfer: dt });
    expect(overlay()).not.toBeNull();
    fireEvent.dragLeave(document.body, { dataTransfer: dt });
    expect(overlay()).toBeNull();
    // A stray leave does not take the count below zero: one enter and one leave make a whole drag.
    fireEvent.dragLeave(document.body, { dataTransfer: dt });
    fireEvent.dragEnter(document.body, { dataTransfer: dt });
    expect(overlay()).not.toBeNull();
    fireEvent.dragLeave(document.body, { dataTransfer: dt });
    expect(overlay()).toBeNull();
  });

  it('ignores dragged files', () => {
    render(<App />);
    const dt = dataTransfer({ Files: '' });
    expect(fireEvent.dragEnter(document.body, { dataTransfer: dt })).toBe(true);
    expect(fireEvent.dragOver(document.body, { dataTransfer: dt })).toBe(true);
    expect(overlay()).toBeNull();
    expect(fireEvent.drop(document.body, { dataTransfer: dt })).toBe(true);
    expect(useInputStore.getState().text).toBe('');
  });

  it.each([
    {
      case: 'one link twice, with trailing punctuation',
      data: { 'text/plain': 'Listen (https://youtu.be/abc), then again: https://youtu.be/abc.' },
      handed: 'https://youtu.be/abc',
    },
    {
      case: 'two links',
      data: { 'text/plain': 'https://youtu.be/a and https://open.spotify.com/track/b' },
      handed: 'https://youtu.be/a\nhttps://open.spotify.com/track/b',
    },
    {
      case: 'a link list beside its title',
      data: { 'text/uri-list': 'https://youtu.be/abc\r\n', 'text/plain': 'A song title' },
      handed: 'https://youtu.be/abc',
    },
    { case: 'words', data: { 'text/plain': '  lofi beats \n' }, handed: 'lofi beats' },
  ])('a drop of $case hands over the links, else the text', ({ data, handed }) => {
    render(<App />);
    act(() => useFrameStore.setState({ page: 'history' }));
    const dt = dataTransfer(data);
    fireEvent.dragEnter(document.body, { dataTransfer: dt });
    fireEvent.dragEnter(navItem('settings'), { dataTransfer: dt });

    expect(fireEvent.drop(navItem('settings'), { dataTransfer: dt })).toBe(false);

    expect(overlay()).toBeNull();
    expect(useInputStore.getState().text).toBe(handed);
    expect(currentPage()).toBe('download');
  });
});

describe('start-up', () => {
  it.each([
    { case: 'no save folder', outDir: '', answer: '/home/u/Downloads', sent: ['default_output_dir', 'check_tools'], stored: '/home/u/Downloads' },
    { case: 'no save folder and a refused question', outDir: '', answer: null, sent: ['default_output_dir', 'check_tools'], stored: '' },
    { case: 'a save folder', outDir: '/media/music', answer: '/home/u/Downloads', sent: ['check_tools'], stored: '/media/music' },
  ])('with $case, shows the window, then asks for the folder, then checks the tools', async ({ outDir, answer, sent, stored }) => {
    useSettingsStore.getState().set({ outDir });
    const folder = deferred<string>();
    const host = fakeHost({
      default_output_dir: () => folder.promise,
      check_tools: () => ({ ytdlp: '2025.01.15', ffmpeg: '7.1', deno: null }),
    });
    const watched = ['default_output_dir', 'check_tools', 'show_main'];

    render(<App />);
    await settle();
    // Nothing competes with the first paint.
    expect(host.sent(...watched)).toEqual([]);
    expect(document.documentElement.hasAttribute('data-shown')).toBe(false);
    nextFrame();
    nextFrame();
    await settle();
    expect(document.documentElement.hasAttribute('data-shown')).toBe(true);
    expect(host.sent(...watched)).toEqual(['show_main', ...sent.slice(0, 1)]);

    await act(async () => (answer === null ? folder.reject(new Error('no folder')) : folder.resolve(answer)));
    await settle();
    expect(host.sent(...watched)).toEqual(['show_main', ...sent]);
    expect(useSettingsStore.getState().s.outDir).toBe(stored);
    expect(useToolStore.getState().status).toEqual({ ytdlp: '2025.01.15', ffmpeg: '7.1', deno: null });
  });

  it.each([
    { checkUpdates: true, sent: ['check_tools', 'check_ytdlp_update'] },
    { checkUpdates: false, sent: ['check_tools'] },
  ])('with update checks $checkUpdates, checks yt-dlp quietly after the tools', async ({ checkUpdates, sent }) => {
    useSettingsStore.getState().set({ checkUpdates });
    const host = fakeHost({
      check_tools: () => {
        throw '@no_deskhost';
      },
      check_ytdlp_update: () => {
        throw '@update_check|offline';
      },
    });
    render(<App />);
    nextFrame();
    nextFrame();
    await settle();
    expect(host.sent('check_tools', 'check_ytdlp_update')).toEqual(sent);
    // Both failures are silent at start-up.
    expect(document.querySelector('.toast__text')).toBeNull();
    fireEvent.click(navItem('settings'));
    expect(document.body.textContent).not.toContain(en['e.no_deskhost']);
    expect(document.querySelector('#tool-ytdlp')!.getAttribute('data-state')).toBe('checking');
    expect(useToolStore.getState()).toMatchObject({ status: null, checking: false });
  });

  it('shows the window after two frames, ignoring a refusal', async () => {
    const host = fakeHost({
      show_main: () => {
        throw new Error('no window');
      },
    });
    render(<App />);
    await settle();
    nextFrame();
    expect(host.sent('show_main')).toEqual([]);
    nextFrame();
    await settle();
    expect(host.sent('show_main')).toEqual(['show_main']);
  });

  it('tells the host the user can type once the focused text field is in a painted frame', async () => {
    const host = fakeHost();
    render(<App />);
    await settle();
    nextFrame();
    expect(host.sent('input_ready')).toEqual([]);
    nextFrame();
    await settle();
    // The download page focused its field before the first frame: the shown frame has it.
    expect(document.activeElement).toBeInstanceOf(HTMLInputElement);
    expect(host.sent('input_ready')).toEqual(['input_ready']);
  });

  it('hands both event streams to their stores while the root lives', () => {
    fakeHost();
    setQueue([queueItem('a', 'downloading', 10)]);
    useToolStore.setState({ progress: { ffmpeg: 0 } });
    const { unmount } = render(<App />);

    emit('download-progress', { id: 'job-a', stage: 'downloading', percent: 64, speed: '1MiB/s', eta: '00:03', message: '' });
    emit('tool-progress', { tool: 'ffmpeg', percent: 40 });
    expect(within(titleBar()).getByRole('status').textContent).toBe('1 active · 64%');
    expect(useToolStore.getState().progress).toEqual({ ffmpeg: 40 });

    unmount();
    emit('download-progress', { id: 'job-a', stage: 'downloading', percent: 90, speed: '', eta: '', message: '' });
    emit('tool-progress', { tool: 'ffmpeg', percent: 80 });
    expect(useQueueStore.getState().byId.a!.percent).toBe(64);
    expect(useToolStore.getState().progress).toEqual({ ffmpeg: 40 });
  });

  it.each([
    { where: 'inside the host', host: true, shown: 'Version 1.4.2' },
    { where: 'outside the host', host: false, shown: `Version ${__APP_VERSION__}` },
  ])('the About dialog shows the version $where, and the licence', async ({ host, shown }) => {
    if (host) fakeHost({ app_version: () => '1.4.2' });
    render(<App />);
    await settle();
    fireEvent.click(navItem('about'));
    const dialog = screen.getByRole('dialog', { name: 'Tunelift' });
    expect(dialog.textContent).toContain(shown);
    expect(dialog.textContent).toContain(en['about.licence']);
    expect(currentPage()).toBe('download');

    fireEvent.click(within(dialog).getByRole('button', { name: en['about.shortcuts'] }));
    // The About dialog may still be leaving: the shortcuts dialog is the one that opened.
    expect(screen.getAllByRole('dialog').map((d) => within(d).getByRole('heading', { level: 2 }).textContent)).toContain(en['sc.title']);
    expect(useFrameStore.getState()).toMatchObject({ aboutOpen: false, shortcutsOpen: true });
  });
});

describe('activity in the title bar, the window title and the rail', () => {
  it.each([
    {
      case: 'two running at 30 % and 50 % and one waiting',
      items: [queueItem('a', 'downloading', 30), queueItem('b', 'converting', 50), queueItem('c', 'queued', 0)],
      chip: '3 active · 27%',
      title: '27% · Tunelift',
      badge: '3',
    },
    {
      case: 'one waiting',
      items: [queueItem('a', 'queued', 0)],
      chip: '1 active',
      title: 'Tunelift',
      badge: '1',
    },
    {
      case: 'only finished items',
      items: [queueItem('a', 'done', 100), queueItem('b', 'error', 40)],
      chip: '',
      title: 'Tunelift',
      badge: '',
    },
  ])('with $case', ({ items, chip, title, badge }) => {
    render(<App />);
    act(() => setQueue(items));
    expect(within(titleBar()).getByRole('status').textContent).toBe(chip);
    expect(document.title).toBe(title);
    expect(navItem('download').querySelector('.nav-item__badge')?.textContent ?? '').toBe(badge);
  });
});

describe('title bar', () => {
  const middleButton = () => within(titleBar()).getAllByRole('button')[1]!;

  it.each([
    { case: 'maximized at start', atStart: true, resized: null, label: en['tb.restore'] },
    { case: 'maximized by a resize', atStart: false, resized: true, label: en['tb.restore'] },
    { case: 'restored by a resize', atStart: true, resized: false, label: en['tb.max'] },
  ])('names the middle button by the window: $case', async ({ atStart, resized, label }) => {
    fakeHost({ is_maximized: () => atStart });
    render(<App />);
    await settle();
    if (resized !== null) emit('window-resized', { width: 1200, height: 800, maximized: resized });
    expect(middleButton().getAttribute('aria-label')).toBe(label);
    expect(within(titleBar()).getAllByRole('button').map((b) => b.getAttribute('aria-label'))).toEqual([
      en['tb.min'],
      label,
      en['tb.close'],
    ]);
  });

  it('has no window buttons outside the host', () => {
    render(<App />);
    expect(within(titleBar()).queryAllByRole('button')).toEqual([]);
  });

  it('moves the window from the bar and its title only, and maximizes on a double click', async () => {
    const host = fakeHost();
    setQueue([queueItem('a', 'downloading', 30)]);
    render(<App />);
    await settle();
    const title = within(titleBar()).getByText('Tunelift');
    const ops = () => host.sent('start_drag', 'toggle_maximize');

    fireEvent.mouseDown(titleBar(), { button: 0, detail: 1 });
    fireEvent.mouseDown(title, { button: 0, detail: 1 });
    fireEvent.mouseDown(title, { button: 2, detail: 1 });
    fireEvent.mouseDown(within(titleBar()).getByRole('status').firstElementChild!, { button: 0, detail: 1 });
    fireEvent.mouseDown(middleButton(), { button: 0, detail: 1 });
    fireEvent.mouseDown(title, { button: 0, detail: 2 });
    await settle();

    expect(ops()).toEqual(['start_drag', 'start_drag', 'toggle_maximize']);
  });
});

describe('pages', () => {
  it('keeps the download page and its draft while others are shown and makes the others anew', async () => {
    fakeHost({ check_tools: () => ({ ytdlp: '2025.01.15', ffmpeg: '7.1', deno: null }) });
    render(<App />);
    nextFrame();
    nextFrame();
    await settle();
    const downloadPage = document.querySelector('.dl-page')!.parentElement!;
    fireEvent.change(input(), { target: { value: 'lofi beats' } });

    fireEvent.click(navItem('history'));
    expect(navItem('history').getAttribute('aria-current')).toBe('page');
    expect(pageTitles()).toEqual([en['hi.title']]);
    expect(downloadPage.hidden).toBe(true);
    expect(document.querySelector('.dl-page')!.parentElement).toBe(downloadPage);

    fireEvent.click(navItem('settings'));
    expect(screen.queryByRole('heading', { level: 1, name: en['hi.title'] })).toBeNull();
    expect(pageTitles()).toEqual([en['set.title']]);
    expect(document.querySelector('#tool-ytdlp')!.getAttribute('data-state')).toBe('installed');

    fireEvent.click(navItem('download'));
    expect(downloadPage.hidden).toBe(false);
    expect(input().value).toBe('lofi beats');
    expect(document.querySelector('#tool-ytdlp')).toBeNull();
    expect(currentPage()).toBe('download');
  });
});
