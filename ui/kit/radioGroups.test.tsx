import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChoiceChips } from './ChoiceChips';
import type { RadioGroupProps } from './radioGroup';
import { SegmentedButtons } from './SegmentedButtons';

afterEach(cleanup);

const options = [
  { value: 'light', label: 'Light' },
  { value: 'dark', label: 'Dark' },
  { value: 'auto', label: 'Auto' },
];

const groups = [
  { name: 'ChoiceChips', Group: ChoiceChips<string> },
  { name: 'SegmentedButtons', Group: SegmentedButtons<string> },
];

function Controlled({
  Group,
  start,
  onChange,
}: {
  Group: (p: RadioGroupProps<string>) => ReactNode;
  start: string;
  onChange: (v: string) => void;
}) {
  const [value, setValue] = useState(start);
  return (
    <Group
      label="Mode"
      value={value}
      options={options}
      onChange={(v) => {
        onChange(v);
        setValue(v);
      }}
    />
  );
}

const radios = () => screen.getAllByRole('radio');
const checked = () => radios().filter((r) => r.getAttribute('aria-checked') === 'true');

describe.each(groups)('$name', ({ Group }) => {
  it.each([
    { from: 'light', key: 'ArrowRight', to: 'dark' },
    { from: 'light', key: 'ArrowDown', to: 'dark' },
    { from: 'dark', key: 'ArrowLeft', to: 'light' },
    { from: 'dark', key: 'ArrowUp', to: 'light' },
    { from: 'auto', key: 'ArrowRight', to: 'light' },
    { from: 'light', key: 'ArrowUp', to: 'auto' },
  ])('$key from $from chooses $to and focuses it', ({ from, key, to }) => {
    const onChange = vi.fn();
    render(<Controlled Group={Group} start={from} onChange={onChange} />);
    const group = screen.getByRole('radiogroup', { name: 'Mode' });
    const current = within(group).getByRole('radio', { name: options.find((o) => o.value === from)!.label });

    fireEvent.keyDown(current, { key });

    expect(onChange).toHaveBeenCalledWith(to);
    const next = screen.getByRole('radio', { name: options.find((o) => o.value === to)!.label });
    expect(document.activeElement).toBe(next);
    expect(checked()).toEqual([next]);
    expect(radios().map((r) => r.tabIndex)).toEqual(radios().map((r) => (r === next ? 0 : -1)));
  });

  it('chooses by click, ignores other keys, and keeps one tab stop when nothing matches', () => {
    const onChange = vi.fn();
    const { rerender } = render(<Group value="dark" options={options} onChange={onChange} />);

    fireEvent.click(screen.getByRole('radio', { name: 'Auto' }));
    expect(onChange).toHaveBeenLastCalledWith('auto');
    fireEvent.keyDown(screen.getByRole('radio', { name: 'Dark' }), { key: 'a' });
    expect(onChange).toHaveBeenCalledOnce();

    rerender(<Group value="sepia" options={options} onChange={onChange} />);
    expect(radios().map((r) => r.tabIndex)).toEqual([0, -1, -1]);
    expect(checked()).toEqual([]);
  });
});
