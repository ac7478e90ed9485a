import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ProgressBar } from './ProgressBar';

afterEach(cleanup);

describe('ProgressBar', () => {
  it.each([
    { value: 0, width: '2%', now: '0' },
    { value: 1.4, width: '2%', now: '1' },
    { value: 42.6, width: '42.6%', now: '43' },
    { value: 150, width: '100%', now: '100' },
    { value: -5, width: '2%', now: '0' },
    { value: Number.NaN, width: '2%', now: '0' },
  ])('shows $value as a $width indicator announced as $now', ({ value, width, now }) => {
    render(<ProgressBar value={value} label="Song" />);
    const bar = screen.getByRole('progressbar', { name: 'Song' });
    expect(bar.getAttribute('aria-valuenow')).toBe(now);
    expect(bar.querySelector<HTMLElement>('.progress__fill')!.style.width).toBe(width);
  });

  it('fills the width without announcing a value when indeterminate', () => {
    render(<ProgressBar value={30} indeterminate label="Song" />);
    const bar = screen.getByRole('progressbar', { name: 'Song' });
    expect([bar.getAttribute('aria-valuemin'), bar.getAttribute('aria-valuemax')]).toEqual(['0', '100']);
    expect(bar.hasAttribute('aria-valuenow')).toBe(false);
    expect(bar.querySelector<HTMLElement>('.progress__fill')!.style.width).toBe('100%');
  });
});
