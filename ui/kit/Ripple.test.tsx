import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Button } from './Button';

// jsdom has no PointerEvent; a mouse event with the pointer fields is enough here.
class FakePointerEvent extends MouseEvent {
  isPrimary: boolean;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.isPrimary = init.isPrimary ?? false;
  }
}

beforeAll(() => vi.stubGlobal('PointerEvent', FakePointerEvent));
afterAll(() => vi.unstubAllGlobals());
afterEach(cleanup);

function renderButton(disabled = false) {
  render(<Button disabled={disabled}>Go</Button>);
  const button = screen.getByRole('button', { name: 'Go' });
  vi.spyOn(button, 'getBoundingClientRect').mockReturnValue(new DOMRect(100, 50, 120, 40));
  return button;
}

const ripples = (button: HTMLElement) => [...button.querySelectorAll<HTMLElement>('.ripple')];

describe('press ripple', () => {
  it('grows a circle twice the larger side, centred on the pointer, and drops it when done', () => {
    const button = renderButton();
    fireEvent.pointerDown(button, { button: 0, isPrimary: true, clientX: 130, clientY: 60 });

    const [wave] = ripples(button);
    expect(wave?.style).toMatchObject({ width: '240px', height: '240px', left: '-90px', top: '-110px' });

    fireEvent.animationEnd(wave!);
    expect(ripples(button)).toHaveLength(0);
  });

  it.each([
    { what: 'the secondary button', init: { button: 2, isPrimary: true }, disabled: false },
    { what: 'a second touch', init: { button: 0, isPrimary: false }, disabled: false },
    { what: 'a disabled button', init: { button: 0, isPrimary: true }, disabled: true },
  ])('ignores $what', ({ init, disabled }) => {
    const button = renderButton(disabled);
    fireEvent.pointerDown(button, { ...init, clientX: 130, clientY: 60 });
    expect(ripples(button)).toHaveLength(0);
  });
});
