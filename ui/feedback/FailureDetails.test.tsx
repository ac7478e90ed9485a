import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsStore } from '../settings/useSettingsStore';
import { FailureDetails } from './FailureDetails';

const RAW = 'ERROR: [youtube] abc: HTTP Error 403: Forbidden\n  at line two, a long-winded line that goes on';

function fakeClipboard(writeText: (text: string) => Promise<void>) {
  const clipboard = { writeText: vi.fn(writeText) };
  Object.defineProperty(navigator, 'clipboard', { value: clipboard, configurable: true });
  return clipboard;
}

beforeEach(() => useSettingsStore.getState().set({ lang: 'en' }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  Reflect.deleteProperty(navigator, 'clipboard');
});

describe('FailureDetails', () => {
  it('is closed at first, opens on its button to the raw text, and closes again', () => {
    const onOpenChange = vi.fn();
    render(<FailureDetails detail={RAW} onOpenChange={onOpenChange} />);
    const toggle = screen.getByRole('button', { name: 'Details' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByText(/HTTP Error 403/)).toBeNull();

    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    const block = document.getElementById(toggle.getAttribute('aria-controls')!)!;
    // The text exactly as the tool wrote it, line breaks and all, in a block that can be selected.
    const text = block.querySelector('pre')!;
    expect(text.textContent).toBe(RAW);
    expect(text.classList.contains('selectable')).toBe(true);

    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByText(/HTTP Error 403/)).toBeNull();
    expect(onOpenChange.mock.calls).toEqual([[true], [false]]);
  });

  it('draws nothing without a detail', () => {
    const { container } = render(<FailureDetails detail="" />);
    expect(container.innerHTML).toBe('');
  });

  it('copies the raw text and says so for a moment', async () => {
    vi.useFakeTimers();
    const clipboard = fakeClipboard(() => Promise.resolve());
    render(<FailureDetails detail={RAW} />);
    fireEvent.click(screen.getByRole('button', { name: 'Details' }));
    const copy = screen.getByRole('button', { name: 'Copy' });
    await act(async () => fireEvent.click(copy));

    expect(clipboard.writeText.mock.calls).toEqual([[RAW]]);
    expect(copy.textContent).toBe('Copied');
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(copy.textContent).toBe('Copy');
  });

  it('speaks Vietnamese, and leaves the text selected when the clipboard refuses', async () => {
    useSettingsStore.getState().set({ lang: 'vi' });
    fakeClipboard(() => Promise.reject(new Error('denied')));
    render(<FailureDetails detail={RAW} />);
    fireEvent.click(screen.getByRole('button', { name: 'Chi tiết' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Sao chép' })));

    // Nothing claims a copy that did not happen; the text is selected for the user to copy.
    expect(screen.queryByRole('button', { name: 'Đã sao chép' })).toBeNull();
    expect(window.getSelection()!.toString()).toBe(RAW);
  });
});
