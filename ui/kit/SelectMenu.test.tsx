import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SelectMenu } from './SelectMenu';

afterEach(cleanup);

const formats = [
  { value: 'mp3', label: 'MP3' },
  { value: 'm4a', label: 'M4A' },
  { value: 'opus', label: 'Opus' },
  { value: 'flac', label: 'FLAC' },
];

function Format({ start = 'm4a', onChange = () => {} }: { start?: string; onChange?: (v: string) => void }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <SelectMenu
        label="Format"
        value={value}
        options={formats}
        onChange={(v) => {
          onChange(v);
          setValue(v);
        }}
      />
      <button type="button">Elsewhere</button>
    </>
  );
}

function setup(start?: string) {
  const onChange = vi.fn();
  render(<Format start={start} onChange={onChange} />);
  const field = screen.getByRole('combobox', { name: 'Format' });
  field.focus();
  return { field, onChange };
}

const press = (el: HTMLElement, key: string) => fireEvent.keyDown(el, { key });
const list = () => screen.queryByRole('listbox', { name: 'Format' });
const highlighted = (field: HTMLElement) => {
  const id = field.getAttribute('aria-activedescendant');
  return id ? document.getElementById(id)?.textContent : null;
};

describe('SelectMenu', () => {
  it.each(['ArrowDown', 'ArrowUp', 'Enter', ' '])('opens with %j, highlighting the chosen option', (key) => {
    const { field } = setup();
    expect(field.getAttribute('aria-haspopup')).toBe('listbox');
    expect(field.textContent).toBe('M4A');

    press(field, key);

    expect(field.getAttribute('aria-expanded')).toBe('true');
    expect(list()?.parentElement).toBe(document.body);
    expect(highlighted(field)).toBe('M4A');
    const selected = screen.getAllByRole('option').filter((o) => o.getAttribute('aria-selected') === 'true');
    expect(selected.map((o) => o.textContent)).toEqual(['M4A']);
  });

  it('moves the highlight with wrap-around and jumps to the ends', () => {
    const { field } = setup('flac');
    press(field, 'ArrowDown');
    expect(highlighted(field)).toBe('FLAC');

    const steps: [string, string][] = [
      ['ArrowDown', 'MP3'],
      ['ArrowUp', 'FLAC'],
      ['ArrowUp', 'Opus'],
      ['Home', 'MP3'],
      ['ArrowUp', 'FLAC'],
      ['End', 'FLAC'],
      ['Home', 'MP3'],
      ['ArrowDown', 'M4A'],
    ];
    for (const [key, shown] of steps) {
      press(field, key);
      expect([key, highlighted(field)]).toEqual([key, shown]);
    }
  });

  it.each(['Enter', ' '])('chooses the highlighted option with %j and keeps the focus on the field', (key) => {
    const { field, onChange } = setup();
    press(field, 'ArrowDown');
    press(field, 'ArrowDown');
    press(field, key);

    expect(onChange).toHaveBeenCalledWith('opus');
    expect(list()).toBeNull();
    expect(field.getAttribute('aria-expanded')).toBe('false');
    expect(field.textContent).toBe('Opus');
    expect(document.activeElement).toBe(field);
  });

  it('closes on Escape without choosing, and keeps the Escape from enclosing handlers', () => {
    const onOuterKey = vi.fn();
    const onChange = vi.fn();
    render(
      <div onKeyDown={(e) => onOuterKey(e.key)}>
        <SelectMenu label="Format" value="mp3" options={formats} onChange={onChange} />
      </div>,
    );
    const field = screen.getByRole('combobox');
    field.focus();
    press(field, 'ArrowDown');
    press(field, 'ArrowDown');
    press(field, 'Escape');

    expect(list()).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(field);
    expect(onOuterKey).not.toHaveBeenCalledWith('Escape');
  });

  it('closes on Tab, a press outside, a window resize and a lost focus', () => {
    const { field } = setup();
    const closers: [string, () => void][] = [
      ['Tab', () => press(field, 'Tab')],
      ['outside press', () => fireEvent.pointerDown(screen.getByRole('button', { name: 'Elsewhere' }))],
      ['resize', () => fireEvent(window, new Event('resize'))],
      ['blur', () => fireEvent.blur(field)],
    ];
    for (const [what, close] of closers) {
      press(field, 'ArrowDown');
      expect([what, list() !== null]).toEqual([what, true]);
      close();
      expect([what, list()]).toEqual([what, null]);
    }
  });

  it('closes when a scroll moves the field, not on a scroll event that leaves it in place', () => {
    const { field } = setup();
    let top = 300;
    vi.spyOn(field, 'getBoundingClientRect').mockImplementation(() => new DOMRect(40, top, 200, 48));
    fireEvent.click(field);
    // A scroll the page made before the list opened, whose event arrives only now (a busy machine
    // paints late): the field is where it was when the list opened.
    fireEvent.scroll(document.body);
    expect(list()).not.toBeNull();

    top = 120;
    fireEvent.scroll(document.body);
    expect(list()).toBeNull();
  });

  it('chooses with the pointer and stays open for presses inside the list', () => {
    const { field, onChange } = setup();
    fireEvent.click(field);
    const flac = screen.getByRole('option', { name: 'FLAC' });

    fireEvent.pointerDown(flac);
    expect(list()).not.toBeNull();
    fireEvent.pointerMove(flac);
    expect(highlighted(field)).toBe('FLAC');
    fireEvent.click(flac);

    expect(onChange).toHaveBeenCalledWith('flac');
    expect(list()).toBeNull();

    fireEvent.click(field);
    fireEvent.click(field);
    expect(list()).toBeNull();
  });
});
