import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Dialog } from '../feedback/Dialog';
import { SideSheet } from '../feedback/SideSheet';
import { SelectMenu } from './SelectMenu';

const formats = [
  { value: 'mp3', label: 'MP3' },
  { value: 'm4a', label: 'M4A' },
];

type Modal = (props: { open: boolean; onClose: () => void; children: ReactNode }) => ReactNode;

const kModals: Array<{ name: string; Modal: Modal }> = [
  { name: 'dialog', Modal: (p) => <Dialog title="Options" {...p} /> },
  { name: 'side sheet', Modal: (p) => <SideSheet title="Options" {...p} /> },
];

function Page({ Modal, onClose }: { Modal: Modal; onClose: () => void }) {
  const [open, setOpen] = useState(true);
  const [format, setFormat] = useState('mp3');
  return (
    <Modal
      open={open}
      onClose={() => {
        onClose();
        setOpen(false);
      }}
    >
      <SelectMenu label="Format" value={format} options={formats} onChange={setFormat} />
    </Modal>
  );
}

beforeEach(() => vi.useFakeTimers());

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('layers', () => {
  it.each(kModals)('give Escape to a list open in a $name first, then to the $name', ({ Modal }) => {
    const onClose = vi.fn();
    const onWindowKey = vi.fn();
    render(<Page Modal={Modal} onClose={onClose} />);
    act(() => vi.advanceTimersByTime(60));
    const field = screen.getByRole('combobox', { name: 'Format' });
    field.focus();
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(screen.queryByRole('listbox')).not.toBeNull();

    window.addEventListener('keydown', onWindowKey);
    expect(fireEvent.keyDown(field, { key: 'Escape' })).toBe(false);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(field);
    expect(screen.getByRole('dialog', { name: 'Options' })).not.toBeNull();

    expect(fireEvent.keyDown(field, { key: 'Escape' })).toBe(false);
    window.removeEventListener('keydown', onWindowKey);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onWindowKey).not.toHaveBeenCalled();
  });

  it('keep Tab inside the modal while a list in it is open', () => {
    render(<Page Modal={kModals[0]!.Modal} onClose={() => {}} />);
    act(() => vi.advanceTimersByTime(60));
    const field = screen.getByRole('combobox', { name: 'Format' });
    field.focus();
    fireEvent.keyDown(field, { key: 'ArrowDown' });

    // The field is the dialog's only stop, so Tab stays on it, and the list closes.
    expect(fireEvent.keyDown(field, { key: 'Tab' })).toBe(false);
    expect(document.activeElement).toBe(field);
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
