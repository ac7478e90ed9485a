import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import en from '../i18n/en.json';
import { t } from '../i18n/t';
import { ToastStack } from './ToastStack';
import { toast, useToastStore, type ToastOptions } from './useToastStore';

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const texts = () => Array.from(document.querySelectorAll('.toast__text'), (el) => el.textContent);
/** The toast showing `text`, found through the region that announces it. */
const card = (region: 'status' | 'alert', text: string) =>
  within(screen.getByRole(region)).getByText(text).closest<HTMLElement>('.toast')!;

beforeEach(() => {
  vi.useFakeTimers();
  useToastStore.setState(useToastStore.getInitialState(), true);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('ToastStack', () => {
  it.each<{ opts?: ToastOptions; life: number }>([
    { life: 4500 },
    { opts: { action: { label: 'Undo', fn: () => {} } }, life: 8000 },
    { opts: { duration: 12000 }, life: 12000 },
  ])('leaves by itself after $life ms, then plays its 220 ms exit', ({ opts, life }) => {
    render(<ToastStack />);
    act(() => void toast.success('Saved', opts));
    const saved = card('status', 'Saved');
    expect(saved.querySelector<HTMLElement>('.toast__timer')!.style.animationDuration).toBe(`${life}ms`);

    advance(life - 1);
    expect(saved.classList.contains('is-leaving')).toBe(false);
    advance(1);
    expect(saved.classList.contains('is-leaving')).toBe(true);
    advance(219);
    expect(texts()).toEqual(['Saved']);
    advance(1);
    expect(texts()).toEqual([]);
  });

  it('shows the newest of five at the bottom and drops the first at once', () => {
    render(<ToastStack />);
    act(() => {
      for (const text of ['1', '2', '3', '4', '5']) toast.info(text);
    });
    expect(texts()).toEqual(['2', '3', '4', '5']);
  });

  it('runs the action once, then closes the toast after its exit', () => {
    const fn = vi.fn();
    render(<ToastStack />);
    act(() => void toast.info('Removed from the list', { action: { label: 'Undo', fn } }));

    const undo = screen.getByRole('button', { name: 'Undo' });
    fireEvent.click(undo);
    fireEvent.click(undo);
    expect(fn).toHaveBeenCalledTimes(1);
    advance(220);
    expect(texts()).toEqual([]);
  });

  it('announces through two live regions that are there before the first toast', () => {
    render(<ToastStack />);
    const status = screen.getByRole('status');
    const alert = screen.getByRole('alert');
    expect([status.getAttribute('aria-live'), alert.getAttribute('aria-live')]).toEqual(['polite', 'assertive']);
    expect(status.textContent + alert.textContent).toBe('');

    act(() => {
      toast.info('Note');
      toast.error('Failed');
      toast.warning('Old');
      toast.success('Saved');
    });
    // The same elements, now holding the toasts: errors as alerts, every other kind as status.
    expect(screen.getByRole('status')).toBe(status);
    expect(screen.getByRole('alert')).toBe(alert);
    expect(Array.from(status.querySelectorAll('.toast__text'), (el) => el.textContent)).toEqual(['Note', 'Old', 'Saved']);
    expect(Array.from(alert.querySelectorAll('.toast__text'), (el) => el.textContent)).toEqual(['Failed']);
    // On screen they keep the order they came in.
    const rows = ['Note', 'Failed', 'Old', 'Saved'].map((text) => card(text === 'Failed' ? 'alert' : 'status', text).style.gridRow);
    expect(rows).toEqual(['1', '2', '3', '4']);
  });

  it('closes from its close button', () => {
    render(<ToastStack />);
    act(() => {
      toast.error('Failed');
      toast.info('Note');
    });
    fireEvent.click(within(card('alert', 'Failed')).getByRole('button', { name: t('b.close') }));
    advance(219);
    expect(texts().sort()).toEqual(['Failed', 'Note']);
    advance(1);
    expect(texts()).toEqual(['Note']);
  });
});

describe('a failure toast', () => {
  it('says the sentence, keeps the raw text behind Details, and stays while the details are read', () => {
    render(<ToastStack />);
    act(() => {
      toast.failure('@http_403|HTTP Error 403: Forbidden');
      toast.failure('@mkdir_out|permission denied');
    });
    const blocked = card('alert', en['e.http_403']);
    const folder = card('alert', en['e.mkdir_out'].replace('{d}', 'permission denied'));
    // A sentence that holds its detail has nothing behind it, and lasts as long as any toast.
    expect(within(folder).queryByRole('button', { name: 'Details' })).toBeNull();
    expect(folder.querySelector<HTMLElement>('.toast__timer')!.style.animationDuration).toBe('4500ms');
    expect(blocked.querySelector<HTMLElement>('.toast__timer')!.style.animationDuration).toBe('10000ms');

    fireEvent.click(within(blocked).getByRole('button', { name: 'Details' }));
    expect(blocked.querySelector('pre')!.textContent).toBe('HTTP Error 403: Forbidden');
    advance(60_000);
    advance(220);
    expect(texts()).toEqual([en['e.http_403']]);
    expect(blocked.querySelector('.toast__timer')).toBeNull();

    fireEvent.click(within(blocked).getByRole('button', { name: t('b.close') }));
    advance(220);
    expect(texts()).toEqual([]);
  });
});

describe('the room the stack takes', () => {
  const room = () => document.documentElement.style.getPropertyValue('--toast-room');
  /** Lays the stack out as a browser would: 16 px above the window's bottom, 56 px for each toast. */
  function layOut() {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const height = this.classList.contains('toast-stack') ? this.querySelectorAll('.toast').length * 56 : 0;
      return DOMRect.fromRect({ x: 0, y: window.innerHeight - 16 - height, width: 380, height });
    });
  }
  afterEach(() => vi.restoreAllMocks());

  it('is published while toasts show, follows their number and a resize, and is nothing once they are gone', () => {
    layOut();
    const { unmount } = render(<ToastStack />);
    expect(room()).toBe('0px');

    act(() => void toast.info('One'));
    expect(room()).toBe(`${16 + 56 + 8}px`);
    act(() => void toast.info('Two'));
    expect(room()).toBe(`${16 + 112 + 8}px`);

    // A narrow window lifts the stack over its bottom navigation.
    const lifted = window.innerHeight - 96 - 112;
    vi.mocked(HTMLElement.prototype.getBoundingClientRect).mockImplementation(() => DOMRect.fromRect({ y: lifted, height: 112 }));
    act(() => void window.dispatchEvent(new Event('resize')));
    expect(room()).toBe(`${96 + 112 + 8}px`);

    layOut();
    fireEvent.click(within(card('status', 'One')).getByRole('button', { name: t('b.close') }));
    fireEvent.click(within(card('status', 'Two')).getByRole('button', { name: t('b.close') }));
    advance(219);
    expect(room()).toBe(`${16 + 112 + 8}px`);
    advance(1);
    expect(room()).toBe('0px');

    unmount();
    expect(room()).toBe('');
  });
});
