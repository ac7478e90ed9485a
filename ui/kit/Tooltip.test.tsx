import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { IconButton } from './IconButton';
import { Tooltip } from './Tooltip';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe('Tooltip', () => {
  it('shows after 350 ms of pointer rest and hides when the pointer leaves', () => {
    render(
      <Tooltip label="Paste the link">
        <button type="button">Paste</button>
      </Tooltip>,
    );
    const button = screen.getByRole('button', { name: 'Paste' });

    fireEvent.pointerEnter(button);
    wait(349);
    expect(screen.queryByRole('tooltip')).toBeNull();
    wait(1);
    const tip = screen.getByRole('tooltip');
    expect(tip.textContent).toBe('Paste the link');
    expect(tip.parentElement).toBe(document.body);
    expect(button.getAttribute('aria-describedby')).toBe(tip.id);

    fireEvent.pointerLeave(button);
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(button.hasAttribute('aria-describedby')).toBe(false);
  });

  it('forgets a pending show when the pointer leaves early', () => {
    render(
      <Tooltip label="Tip">
        <button type="button">B</button>
      </Tooltip>,
    );
    const button = screen.getByRole('button');
    fireEvent.pointerEnter(button);
    wait(200);
    fireEvent.pointerLeave(button);
    wait(500);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('shows on focus, hides on blur, and stays hidden after a press', () => {
    const onPointerDown = vi.fn();
    render(
      <Tooltip label="Tip">
        <button type="button" onPointerDown={onPointerDown}>
          B
        </button>
      </Tooltip>,
    );
    const button = screen.getByRole('button');

    fireEvent.focus(button);
    wait(350);
    expect(screen.getByRole('tooltip').textContent).toBe('Tip');
    fireEvent.blur(button);
    expect(screen.queryByRole('tooltip')).toBeNull();

    fireEvent.pointerEnter(button);
    wait(350);
    fireEvent.pointerDown(button);
    expect(onPointerDown).toHaveBeenCalledOnce();
    expect(screen.queryByRole('tooltip')).toBeNull();
    // The focus a click brings must not show it again.
    fireEvent.focus(button);
    wait(400);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('labels an icon button without describing it by the same text', () => {
    render(<IconButton label="Close" icon={<svg />} />);
    const button = screen.getByRole('button', { name: 'Close' });
    fireEvent.focus(button);
    wait(350);
    expect(screen.getByRole('tooltip').textContent).toBe('Close');
    expect(button.hasAttribute('aria-describedby')).toBe(false);
  });
});
