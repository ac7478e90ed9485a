import { fireEvent } from '@testing-library/react';

/**
 * Enter as the browser takes it, which jsdom does not: a keydown on the focused element, then, unless
 * a handler prevented it, a press of that element when it is a button.
 */
export function pressEnter(): void {
  const el = document.activeElement;
  if (!(el instanceof HTMLElement)) return;
  if (fireEvent.keyDown(el, { key: 'Enter' }) && el instanceof HTMLButtonElement) fireEvent.click(el);
}
