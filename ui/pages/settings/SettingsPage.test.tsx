import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../feedback/useToastStore';
import en from '../../i18n/en.json';
import { DEFAULT_SETTINGS, useSettingsStore } from '../../settings/useSettingsStore';
import { SettingsPage } from './SettingsPage';
import { deferred } from '../../test/deferred';
import { installFakeBackend as fakeHost, removeFakeBackend } from '../../test/fakeBackend';

const settle = () => act(async () => {});
const settings = () => useSettingsStore.getState().s;
const toasts = () => useToastStore.getState().toasts.map((x) => [x.type, x.text]);
const card = (key: 'win.remember' | 'win.maximized') => screen.getByRole('radio', { name: new RegExp(en[key]) });
const checked = (el: HTMLElement) => el.getAttribute('aria-checked') === 'true';

beforeEach(() => {
  localStorage.clear();
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, outDir: '/home/u/Music' } });
  useToastStore.setState(useToastStore.getInitialState(), true);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeBackend();
});

describe('the window cards', () => {
  it('show the mode the backend keeps once it answers', async () => {
    fakeHost({ get_window_mode: () => 'maximized' });
    render(<SettingsPage />);
    expect(checked(card('win.remember'))).toBe(true);
    await settle();
    expect(checked(card('win.maximized'))).toBe(true);
    expect(checked(card('win.remember'))).toBe(false);
  });

  it('stay on "remember" when the backend cannot say', async () => {
    fakeHost({
      get_window_mode: () => {
        throw new Error('@unknown');
      },
    });
    render(<SettingsPage />);
    await settle();
    expect(checked(card('win.remember'))).toBe(true);
    expect(toasts()).toEqual([]);
  });

  it('show a choice at once and go back to the previous one, with an error toast, when it is refused', async () => {
    const answer = deferred<null>();
    const host = fakeHost({ get_window_mode: () => 'remember', set_window_mode: () => answer.promise });
    render(<SettingsPage />);
    await settle();

    fireEvent.click(card('win.maximized'));
    expect(checked(card('win.maximized'))).toBe(true);
    expect(host.argsOf('set_window_mode')).toEqual([{ mode: 'maximized' }]);

    await act(async () => answer.reject(new Error('@bad_mode')));
    expect(checked(card('win.remember'))).toBe(true);
    expect(toasts()).toEqual([['error', en['e.bad_mode']]]);
  });

  it('keep a choice made before the backend answered which mode it keeps', async () => {
    const mode = deferred<string>();
    fakeHost({ get_window_mode: () => mode.promise });
    render(<SettingsPage />);
    fireEvent.click(card('win.maximized'));
    await act(async () => mode.resolve('remember'));
    expect(checked(card('win.maximized'))).toBe(true);
  });

  it('move the choice and the focus with the arrow keys, and keep only the chosen card in the tab order', async () => {
    const host = fakeHost({ get_window_mode: () => 'remember' });
    render(<SettingsPage />);
    await settle();
    expect([card('win.remember').tabIndex, card('win.maximized').tabIndex]).toEqual([0, -1]);

    fireEvent.keyDown(card('win.remember'), { key: 'ArrowRight' });
    expect(checked(card('win.maximized'))).toBe(true);
    expect(document.activeElement).toBe(card('win.maximized'));
    expect([card('win.remember').tabIndex, card('win.maximized').tabIndex]).toEqual([-1, 0]);
    expect(host.argsOf('set_window_mode')).toEqual([{ mode: 'maximized' }]);
  });
});

describe('the theme colour', () => {
  const hexField = () => screen.getByRole('textbox', { name: en['set.hex'] });
  const swatch = (name: string) => screen.getByRole('radio', { name });

  it('stores a typed colour at once, upper-cased, and selects its swatch', () => {
    fakeHost();
    render(<SettingsPage />);
    fireEvent.change(hexField(), { target: { value: '3f51b5' } });
    expect(settings().seed).toBe('#3F51B5');
    expect(checked(swatch(en['c.indigo']))).toBe(true);
    expect(checked(swatch(en['c.green']))).toBe(false);
    expect((hexField() as HTMLInputElement).value).toBe('#3F51B5');
  });

  it('marks a part-typed colour invalid, keeps the old one, and takes the seed again when a swatch is chosen', () => {
    fakeHost();
    render(<SettingsPage />);
    fireEvent.change(hexField(), { target: { value: '#3f' } });
    expect(hexField().getAttribute('aria-invalid')).toBe('true');
    expect((hexField() as HTMLInputElement).value).toBe('#3f');
    expect(settings().seed).toBe(DEFAULT_SETTINGS.seed);

    fireEvent.click(swatch(en['c.red']));
    expect(settings().seed).toBe('#F44336');
    expect((hexField() as HTMLInputElement).value).toBe('#F44336');
    expect(hexField().getAttribute('aria-invalid')).toBeNull();
  });

  it('turns the custom swatch into a picked colour of its own and back into the rainbow for a palette colour', () => {
    fakeHost();
    render(<SettingsPage />);
    const picker = screen.getByLabelText(en['set.custom']) as HTMLInputElement;
    const custom = picker.parentElement!;
    expect(picker.value).toBe('#4caf50');

    fireEvent.change(picker, { target: { value: '#12ab9f' } });
    expect(settings().seed).toBe('#12AB9F');
    expect(custom.classList).toContain('swatch--on');
    expect(custom.style.backgroundColor).toBe('rgb(18, 171, 159)');
    expect(within(screen.getByRole('radiogroup', { name: en['set.color'] })).queryAllByRole('radio', { checked: true })).toEqual([]);

    fireEvent.click(swatch(en['c.blue']));
    expect(custom.classList).not.toContain('swatch--on');
    expect(custom.style.backgroundColor).toBe('');
    expect(picker.value).toBe('#2196f3');
  });
});

describe('the save folder', () => {
  const button = (key: 'set.change' | 'set.open') => screen.getByRole('button', { name: en[key] });

  it.each([
    { name: 'takes a chosen folder', pick: () => '/home/u/Songs', outDir: '/home/u/Songs', toast: [] },
    { name: 'stays when the picker is cancelled', pick: () => null, outDir: '/home/u/Music', toast: [] },
    {
      name: 'stays, with an error toast, when the picker fails',
      pick: () => {
        throw new Error('@unknown');
      },
      outDir: '/home/u/Music',
      toast: [['error', en['e.unknown']]],
    },
  ])('$name', async ({ pick, outDir, toast }) => {
    const host = fakeHost({ pick_folder: pick });
    render(<SettingsPage />);
    fireEvent.click(button('set.change'));
    await settle();
    // opens at the current folder, with a title that names what is chosen
    expect(host.argsOf('pick_folder')).toEqual([{ start: '/home/u/Music', title: 'Choose the save folder' }]);
    expect(settings().outDir).toBe(outDir);
    expect(screen.getByText(outDir)).toBeTruthy();
    expect(toasts()).toEqual(toast);
  });

  it('opens the folder, and shows a refusal as an error toast', async () => {
    const host = fakeHost({
      open_folder: () => {
        throw new Error('No such folder');
      },
    });
    render(<SettingsPage />);
    fireEvent.click(button('set.open'));
    await settle();
    expect(host.argsOf('open_folder')).toEqual([{ path: '/home/u/Music' }]);
    expect(toasts()).toEqual([['error', 'No such folder']]);
  });
});

it('stores the proxy without the spaces typed at its ends', () => {
  fakeHost();
  render(<SettingsPage />);
  const field = screen.getByRole('textbox', { name: en['set.proxyHint'] }) as HTMLInputElement;
  fireEvent.change(field, { target: { value: ' http://127.0.0.1:8080 ' } });
  expect(settings().proxy).toBe('http://127.0.0.1:8080');
  expect(field.value).toBe('http://127.0.0.1:8080');
});

it('fetches synced lyrics until that is switched off', () => {
  fakeHost();
  render(<SettingsPage />);
  const toggle = screen.getByRole('switch', { name: en['set.lyrics'] });
  expect([toggle.getAttribute('aria-checked'), settings().lyrics]).toEqual(['true', true]);
  fireEvent.click(toggle);
  expect(settings().lyrics).toBe(false);
});

it('keeps one folder per album or playlist off until it is switched on', () => {
  fakeHost();
  render(<SettingsPage />);
  const toggle = screen.getByRole('switch', { name: en['set.listFolder'] });
  expect([toggle.getAttribute('aria-checked'), settings().listFolder]).toEqual(['false', false]);
  fireEvent.click(toggle);
  expect(settings().listFolder).toBe(true);
});

it('writes ID3v2.3 tags until ID3v2.4 is switched on', () => {
  fakeHost();
  render(<SettingsPage />);
  const toggle = screen.getByRole('switch', { name: en['set.id3v24'] });
  expect([toggle.getAttribute('aria-checked'), settings().id3v24]).toEqual(['false', false]);
  fireEvent.click(toggle);
  expect(settings().id3v24).toBe(true);
});

it('offers Chromium cookies after the other browsers', () => {
  fakeHost();
  render(<SettingsPage />);
  fireEvent.click(screen.getByRole('combobox', { name: en['set.cookies'] }));
  const names = screen.getAllByRole('option').map((o) => o.textContent);
  expect(names).toEqual([en['ck.none'], 'Chrome', 'Edge', 'Firefox', 'Brave', 'Opera', 'Chromium']);
  fireEvent.click(screen.getByRole('option', { name: 'Chromium' }));
  expect(settings().cookies).toBe('chromium');
});

it('resets every option but the save folder after the confirmation', () => {
  vi.useFakeTimers();
  fakeHost();
  useSettingsStore.getState().set({ seed: '#F44336', parallel: 4, proxy: 'http://p:1' });
  render(<SettingsPage />);
  fireEvent.click(screen.getByRole('button', { name: en['b.reset'] }));
  act(() => vi.advanceTimersByTime(60));
  const dialog = screen.getByRole('dialog', { name: en['cf.reset.t'] });
  expect(settings().seed).toBe('#F44336');

  fireEvent.click(within(dialog).getByRole('button', { name: en['b.reset'] }));
  expect(settings()).toEqual({ ...DEFAULT_SETTINGS, outDir: '/home/u/Music' });
  expect(toasts()).toEqual([['success', en['toast.reset']]]);
});
