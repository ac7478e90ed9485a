import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TextField } from './TextField';

afterEach(cleanup);

describe('TextField', () => {
  it('is named by its label, reports edits and runs the Enter action', () => {
    const onChange = vi.fn();
    const onEnter = vi.fn();
    render(<TextField label="Link" value="" onChange={onChange} onEnter={onEnter} maxLength={8} />);
    const input = screen.getByRole('textbox', { name: 'Link' }) as HTMLInputElement;
    expect(input.getAttribute('spellcheck')).toBe('false');
    expect(input.getAttribute('autocomplete')).toBe('off');
    expect(input.maxLength).toBe(8);

    fireEvent.change(input, { target: { value: 'abc' } });
    expect(onChange).toHaveBeenCalledWith('abc');

    fireEvent.keyDown(input, { key: 'Enter', isComposing: true });
    fireEvent.keyDown(input, { key: 'a' });
    expect(onEnter).not.toHaveBeenCalled();
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onEnter).toHaveBeenCalledOnce();
  });

  it.each([
    { what: 'empty and idle', value: '', placeholder: undefined, focus: false, raised: false },
    { what: 'focused', value: '', placeholder: undefined, focus: true, raised: true },
    { what: 'holding text', value: 'x', placeholder: undefined, focus: false, raised: true },
    { what: 'showing a placeholder', value: '', placeholder: 'https://', focus: false, raised: true },
  ])('raises the label when $what', ({ value, placeholder, focus, raised }) => {
    const { container } = render(
      <TextField label="Link" value={value} placeholder={placeholder} onChange={() => {}} />,
    );
    if (focus) fireEvent.focus(screen.getByRole('textbox'));
    expect(container.firstElementChild?.classList.contains('text-field--raised')).toBe(raised);
  });

  it('marks an invalid field for assistive technology', () => {
    render(<TextField label="Link" value="x" onChange={() => {}} invalid />);
    expect(screen.getByRole('textbox').getAttribute('aria-invalid')).toBe('true');
  });
});
