import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { t } from '../i18n/t';
import { pressEnter } from '../test/pressEnter';
import { ConfirmDialog, type ConfirmDialogProps } from './ConfirmDialog';

const calls: string[] = [];
const onConfirm = () => calls.push('confirm');
const onClose = () => calls.push('close');

function open(props: Partial<ConfirmDialogProps> = {}) {
  render(
    <ConfirmDialog open onClose={onClose} onConfirm={onConfirm} title="Stop all?" body="Every download stops." {...props} />,
  );
  act(() => vi.advanceTimersByTime(60));
}

beforeEach(() => {
  vi.useFakeTimers();
  calls.length = 0;
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('ConfirmDialog', () => {
  it.each([
    { destructive: false, first: 'Stop all', ring: false, enter: ['confirm', 'close'] },
    { destructive: true, first: t('b.cancel'), ring: true, enter: ['close'] },
  ])('with destructive=$destructive opens on $first, and Enter does $enter', ({ destructive, first, ring, enter }) => {
    open({ confirmLabel: 'Stop all', destructive });
    const focused = screen.getByRole('button', { name: first });
    expect(document.activeElement).toBe(focused);
    // Drawn even when a mouse press opened the dialog, where :focus-visible would not match.
    expect(focused.hasAttribute('data-focus-ring')).toBe(ring);

    pressEnter();
    expect(calls).toEqual(enter);
  });

  it('lets Tab reach the destructive button from Cancel, and drops the forced ring once Cancel loses the focus', () => {
    open({ confirmLabel: 'Delete', destructive: true });
    const cancel = screen.getByRole('button', { name: t('b.cancel') });
    const del = screen.getByRole('button', { name: 'Delete' });
    // Cancel comes first and Delete last: Shift+Tab wraps from one to the other.
    fireEvent.keyDown(cancel, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(del);
    expect(cancel.hasAttribute('data-focus-ring')).toBe(false);

    pressEnter();
    expect(calls).toEqual(['confirm', 'close']);
  });

  it('cancels on Escape and on the cancel button without confirming', () => {
    open();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: t('b.cancel') }));
    expect(calls).toEqual(['close', 'close']);
  });

  it('does not confirm again once it is closing', () => {
    const props = { onClose, onConfirm, title: 'T', body: 'B' };
    const { rerender } = render(<ConfirmDialog open {...props} />);
    const confirm = screen.getByRole('button', { name: t('b.confirm') });
    rerender(<ConfirmDialog open={false} {...props} />);
    fireEvent.click(confirm);
    expect(calls).toEqual([]);
  });

  it.each([
    { destructive: true, tone: 'danger', confirm: 'btn--error', cancel: 'btn--tonal' },
    { destructive: false, tone: 'default', confirm: 'btn--filled', cancel: 'btn--errorTonal' },
  ])('colours a confirmation with destructive=$destructive', ({ destructive, tone, confirm, cancel }) => {
    open({ destructive });
    expect(screen.getByRole('dialog').dataset.tone).toBe(tone);
    expect(screen.getByRole('button', { name: t('b.confirm') }).classList).toContain(confirm);
    expect(screen.getByRole('button', { name: t('b.cancel') }).classList).toContain(cancel);
  });
});
