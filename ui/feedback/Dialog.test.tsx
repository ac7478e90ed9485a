import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Dialog } from './Dialog';

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const focused = () => document.activeElement?.textContent;
const button = (name: string) => screen.getByRole('button', { name });

/** An opener button and a dialog whose close callback closes it, as pages use it. */
function Page({ onClose, children }: { onClose: () => void; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <div onKeyDown={pageKeys}>
      <button onClick={() => setOpen(true)}>Open</button>
      <Dialog
        open={open}
        onClose={() => {
          onClose();
          setOpen(false);
        }}
        title="Remove it?"
      >
        {children}
      </Dialog>
    </div>
  );
}

const pageKeys = vi.fn();

/** Renders the page, opens the dialog from its focused opener and waits for the first focus. */
function openDialog(children: ReactNode) {
  const onClose = vi.fn();
  render(<Page onClose={onClose}>{children}</Page>);
  button('Open').focus();
  fireEvent.click(button('Open'));
  advance(60);
  return onClose;
}

const kButtons = (
  <>
    <button tabIndex={-1}>Skipped</button>
    <button>First</button>
    <input aria-label="Name" />
    <button>Last</button>
    <button disabled>Off</button>
  </>
);

beforeEach(() => {
  vi.useFakeTimers();
  pageKeys.mockClear();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('Dialog', () => {
  it('is a labelled modal dialog in the body', () => {
    openDialog(<button>OK</button>);
    const dialog = screen.getByRole('dialog', { name: 'Remove it?' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.closest('body > *')).not.toBe(button('Open').closest('body > *'));
  });

  it('focuses the marked element, else the first reachable button, 60 ms after opening', () => {
    const onClose = vi.fn();
    render(
      <Page onClose={onClose}>
        <button>A</button>
        <button data-autofocus>B</button>
      </Page>,
    );
    button('Open').focus();
    fireEvent.click(button('Open'));
    advance(59);
    expect(focused()).toBe('Open');
    advance(1);
    expect(focused()).toBe('B');
    cleanup();

    openDialog(kButtons);
    expect(focused()).toBe('First');
  });

  it('wraps Tab from the last reachable element to the first and Shift+Tab back', () => {
    openDialog(kButtons);
    button('Last').focus();
    expect(fireEvent.keyDown(button('Last'), { key: 'Tab' })).toBe(false);
    expect(focused()).toBe('First');

    fireEvent.keyDown(button('First'), { key: 'Tab', shiftKey: true });
    expect(focused()).toBe('Last');

    // Between the ends the browser moves focus itself.
    const name = screen.getByRole('textbox', { name: 'Name' });
    name.focus();
    expect(fireEvent.keyDown(name, { key: 'Tab' })).toBe(true);
  });

  it('closes on Escape without passing the key on, and returns focus to the opener', () => {
    const onWindowKey = vi.fn();
    window.addEventListener('keydown', onWindowKey);
    const onClose = openDialog(kButtons);

    expect(fireEvent.keyDown(button('First'), { key: 'Escape' })).toBe(false);
    window.removeEventListener('keydown', onWindowKey);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(pageKeys).not.toHaveBeenCalled();
    expect(onWindowKey).not.toHaveBeenCalled();
    expect(focused()).toBe('Open');

    // It stays for its closing animation, then leaves the document.
    advance(259);
    expect(screen.queryByRole('dialog')).not.toBeNull();
    advance(1);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closes on a press on the backdrop but not on one inside the panel', () => {
    const onClose = openDialog(<p>Body text</p>);
    fireEvent.pointerDown(screen.getByText('Body text'));
    fireEvent.pointerDown(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.pointerDown(screen.getByRole('dialog').parentElement!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
