import { beforeEach, describe, expect, it } from 'vitest';
import { applyFont } from './fonts';

const SYSTEM = 'system-ui, -apple-system, "Segoe UI Variable Text", "Segoe UI", "Helvetica Neue", Arial, sans-serif';

describe('applyFont', () => {
  const root = document.documentElement;
  const font = () => root.style.getPropertyValue('--font');

  beforeEach(() => root.removeAttribute('style'));

  it.each([
    { id: 'system', stack: SYSTEM },
    { id: 'bevietnam', stack: '"Be Vietnam Pro", system-ui, "Segoe UI", Arial, sans-serif' },
    { id: 'nunito', stack: 'Nunito, system-ui, "Segoe UI", Arial, sans-serif' },
    { id: 'comic', stack: SYSTEM }, // left by a newer version
    { id: 'toString', stack: SYSTEM },
  ])('sets the stack of $id', ({ id, stack }) => {
    applyFont(id, 'medium');
    expect(font()).toBe(stack);
  });

  it.each([
    { size: 'small', percent: '87.5%' },
    { size: 'medium', percent: '100%' },
    { size: 'large', percent: '112.5%' },
  ])('sizes the root text $size at $percent', ({ size, percent }) => {
    applyFont('inter', size);
    expect(root.style.fontSize).toBe(percent);
  });

  it.each(['huge', 'constructor', ''])('keeps the size for the unknown size %j', (size) => {
    applyFont('inter', 'large');
    applyFont('roboto', size);
    expect(root.style.fontSize).toBe('112.5%');
    expect(font()).toBe('Roboto, system-ui, "Segoe UI", Arial, sans-serif');
  });
});
