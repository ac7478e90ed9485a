import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { t } from '../i18n/t';
import { SideSheet } from './SideSheet';

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => vi.useFakeTimers());

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('SideSheet', () => {
  it('acts as a modal: first focus, Escape, backdrop and close button close it', () => {
    const onClose = vi.fn();
    const sheet = (open: boolean) => (
      <SideSheet open={open} onClose={onClose} title="Playlist" subtitle="12 tracks" footer={<button>Add</button>}>
        <p>Tracks</p>
      </SideSheet>
    );
    const { rerender } = render(sheet(true));
    advance(60);
    expect(screen.getByRole('dialog', { name: 'Playlist' }).textContent).toContain('12 tracks');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: t('b.close') }));

    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    fireEvent.pointerDown(screen.getByText('Tracks'));
    fireEvent.pointerDown(screen.getByRole('dialog').parentElement!);
    fireEvent.click(screen.getByRole('button', { name: t('b.close') }));
    expect(onClose).toHaveBeenCalledTimes(3);

    rerender(sheet(false));
    advance(379);
    expect(screen.queryByRole('dialog')).not.toBeNull();
    advance(1);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
