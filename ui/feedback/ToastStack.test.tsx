import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { t } from '../i18n/t';
import { ToastStack } from './ToastStack';
import { toast, useToastStore, type ToastOptions } from './useToastStore';

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const texts = () => Array.from(document.querySelectorAll('.toast__text'), (el) => el.textContent);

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
    const card = screen.getByRole('status');
    expect(card.querySelector<HTMLElement>('.toast__timer')!.style.animationDuration).toBe(`${life}ms`);

    advance(life - 1);
    expect(card.classList.contains('is-leaving')).toBe(false);
    advance(1);
    expect(card.classList.contains('is-leaving')).toBe(true);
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

  it('closes from its close button, announcing errors as alerts', () => {
    render(<ToastStack />);
    act(() => {
      toast.error('Failed');
      toast.info('Note');
    });
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toContain('Failed');
    expect(screen.getByRole('status').textContent).toContain('Note');

    fireEvent.click(within(alert).getByRole('button', { name: t('b.close') }));
    advance(219);
    expect(texts()).toEqual(['Failed', 'Note']);
    advance(1);
    expect(texts()).toEqual(['Note']);
  });
});
