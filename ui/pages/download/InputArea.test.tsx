import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastStack } from '../../feedback/ToastStack';
import { useToastStore } from '../../feedback/useToastStore';
import en from '../../i18n/en.json';
import { handOverText } from '../../stores/useInputStore';
import { useQueueStore } from '../../stores/useQueueStore';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { pressEnter } from '../../test/pressEnter';
import { DownloadPage } from './DownloadPage';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../../test/fakeBackend';
import { resetStores } from '../../test/resetStores';

let backend: FakeBackend;

const A = 'https://example.com/Aurora.html';
const B = 'http://example.com/Breeze.html';
const C = 'https://youtu.be/c3';

const input = () => screen.getByLabelText(en['dl.hint']) as HTMLInputElement;
const type = (text: string) => fireEvent.change(input(), { target: { value: text } });
/** A paste into the input; true when the page left it to the browser (the text goes in as typed). */
const paste = (text: string) => fireEvent.paste(input(), { clipboardData: { getData: () => text } });
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const summary = () => screen.queryByRole('button', { name: /^\d+ links$/ });
const listed = () => within(screen.getByRole('list', { name: /links$/ })).getAllByRole('listitem').map((li) => li.textContent);
const queued = () => {
  const { order, byId } = useQueueStore.getState();
  return order.map((id) => byId[id]!.url).reverse();
};

beforeEach(() => {
  vi.useFakeTimers();
  backend = installFakeBackend();
  resetStores();
  useSettingsStore.getState().set({ lang: 'en', clipWatch: false, parallel: 1 });
  render(
    <>
      <DownloadPage />
      <ToastStack />
    </>,
  );
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeBackend();
});

describe('several links at once', () => {
  it('shows a paste of three links as "3 links", lists them on request and queues all three', async () => {
    expect(paste(`${A}\r\n${B}\n  ${C}  \n`)).toBe(false);

    expect(input().value).toBe('');
    expect(summary()!.textContent).toBe('3 links');
    expect(summary()!.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('list', { name: '3 links' })).toBeNull();

    fireEvent.click(summary()!);
    expect(summary()!.getAttribute('aria-expanded')).toBe('true');
    expect(listed()).toEqual([A, B, C]);

    await wait(1000);
    expect(backend.fetch_info).not.toHaveBeenCalled();
    fireEvent.click(button(en['dl.button']));

    expect(queued()).toEqual([A, B, C]);
    expect(useToastStore.getState().toasts.map((x) => x.text)).toEqual(['3 added to the queue']);
    expect(summary()).toBeNull();
    expect(input().value).toBe('');
  });

  it.each([
    ['one link', C, C],
    ['words', 'some song', 'some song'],
    ['words around one link', `listen to ${C} now`, `listen to ${C} now`],
  ])('leaves a paste of %s to the browser, as typed text', async (_, pasted, shown) => {
    expect(paste(pasted)).toBe(true);
    type(shown);
    expect(summary()).toBeNull();
    expect(input().value).toBe(shown);
  });

  it('looks a single pasted link up as before', async () => {
    paste(C);
    type(C);
    await wait(500);
    expect(backend.fetch_info.mock.calls).toEqual([[{ url: C }]]);
    expect(summary()).toBeNull();
  });

  it.each([
    ['a drop or a paste outside the input', () => act(() => handOverText(`${A} ${B}`))],
    [
      'the Paste button',
      async () => {
        backend.read_clipboard.mockResolvedValue(`${A}\n${B}`);
        fireEvent.click(button(en['dl.paste']));
        await wait(0);
      },
    ],
  ])('shows links from %s as a summary', async (_, arrive) => {
    await arrive();
    expect(summary()!.textContent).toBe('2 links');
    expect(input().value).toBe('');
  });

  it('adds the links of a further paste to the list, once each', () => {
    paste(`${A}\n${B}`);
    expect(paste(`${B}\n${C}`)).toBe(false);
    expect(summary()!.textContent).toBe('3 links');
    expect(paste(A)).toBe(false);
    expect(summary()!.textContent).toBe('3 links');
  });

  it('replaces the list with what is typed after it, which is looked up as usual', async () => {
    paste(`${A}\n${B}`);
    expect(input().placeholder).toBe(en['dl.linksMore']);
    type('s');
    type('so');
    expect(summary()).toBeNull();
    expect(input().value).toBe('so');
    await wait(500);
    expect(backend.search_tracks.mock.calls).toEqual([[{ query: 'so' }]]);
  });

  it('queues the list on Enter in the input', () => {
    paste(`${A}\n${B}`);
    input().focus();
    pressEnter();
    expect(queued()).toEqual([A, B]);
  });

  it('takes one link out of the list; the last one left is shown as text', () => {
    paste(`${A}\n${B}\n${C}`);
    fireEvent.click(summary()!);
    fireEvent.click(button(`Remove ${B}`));
    expect(listed()).toEqual([A, C]);
    expect(document.activeElement).toBe(summary());

    fireEvent.click(button(`Remove ${A}`));
    expect(summary()).toBeNull();
    expect(input().value).toBe(C);
    expect(document.activeElement).toBe(input());
  });

  it('closes the open list on Escape and gives the focus back to its button; Clear drops the list', () => {
    paste(`${A}\n${B}`);
    fireEvent.click(summary()!);
    const remove = button(`Remove ${A}`);
    remove.focus();
    fireEvent.keyDown(remove, { key: 'Escape' });
    expect(summary()!.getAttribute('aria-expanded')).toBe('false');
    expect(document.activeElement).toBe(summary());

    fireEvent.click(button(en['dl.clearInput']));
    expect(summary()).toBeNull();
    expect(input().value).toBe('');
  });
});
