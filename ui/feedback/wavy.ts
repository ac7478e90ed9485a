/**
 * Outline of a rounded star with soft lobes in a `size` × `size` box: the radius swings by
 * `amplitude` around a base that keeps the lobes inside the box, `waves` times per turn.
 */
export function wavyCirclePath(size: number, waves: number, amplitude: number, steps: number): string {
  const c = size / 2;
  const a = (size * 0.46) / (1 + amplitude);
  const points: string[] = [];
  for (let i = 0; i <= steps; i++) {
    const u = (i / steps) * 2 * Math.PI;
    const r = a * (1 + amplitude * Math.cos(waves * u));
    points.push(`${(c + r * Math.cos(u)).toFixed(2)} ${(c + r * Math.sin(u)).toFixed(2)}`);
  }
  return `M${points.join('L')}Z`;
}

/** The one outline the interface draws everywhere (decoration, loading indicator), in a 100 × 100 box. */
export const WAVY_CIRCLE = wavyCirclePath(100, 10, 0.05, 160);
