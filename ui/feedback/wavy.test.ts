import { expect, it } from 'vitest';
import { WAVY_CIRCLE } from './wavy';

it('draws the shared outline as one closed ring of points inside the box', () => {
  expect(WAVY_CIRCLE).toMatch(/^M96\.00 50\.00L.*Z$/);
  const points = WAVY_CIRCLE.slice(1, -1)
    .split('L')
    .map((p) => p.split(' ').map(Number) as [number, number]);
  expect(points).toHaveLength(161);
  expect(points.at(-1)).toEqual(points[0]);
  // Base radius 46 / 1.05, swinging by 5 % either way: the lobes touch 46, the dips 41.62.
  const radii = points.map(([x, y]) => Math.hypot(x - 50, y - 50));
  expect(Math.max(...radii)).toBeCloseTo(46, 1);
  expect(Math.min(...radii)).toBeCloseTo(41.62, 1);
});
