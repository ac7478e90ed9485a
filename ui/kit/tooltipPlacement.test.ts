import { describe, expect, it } from 'vitest';
import { placeTooltip } from './tooltipPlacement';

const box = (left: number, top: number, width = 40, height = 40) => ({
  left,
  top,
  width,
  bottom: top + height,
});

describe('placeTooltip', () => {
  it.each([
    { what: 'above an element well below the top', rect: box(300, 200), spot: { x: 320, y: 192, above: true } },
    { what: 'below an element exactly 56 px down', rect: box(300, 56), spot: { x: 320, y: 104, above: false } },
    { what: 'above an element 57 px down', rect: box(300, 57), spot: { x: 320, y: 49, above: true } },
    { what: 'centre kept 100 px from the left edge', rect: box(4, 200), spot: { x: 100, y: 192, above: true } },
    { what: 'centre kept 100 px from the right edge', rect: box(990, 10), spot: { x: 924, y: 58, above: false } },
  ])('$what', ({ rect, spot }) => {
    expect(placeTooltip(rect, 1024)).toEqual(spot);
  });

  it('centres the box in a window too narrow for both margins', () => {
    expect(placeTooltip(box(10, 200), 150).x).toBe(75);
  });
});
