import { expect, it } from 'vitest';
import { contrastText } from './contrastText';
import { SEED_PALETTE } from './palette';

const DARK = '#1b1b1f';
const WHITE = '#ffffff';

const EXPECTED: Record<string, string> = {
  red: DARK,
  pink: DARK,
  purple: WHITE,
  deepPurple: WHITE,
  indigo: WHITE,
  blue: DARK,
  cyan: DARK,
  teal: DARK,
  green: DARK,
  lightGreen: DARK,
  lime: DARK,
  amber: DARK,
  orange: DARK,
  deepOrange: DARK,
  brown: WHITE,
  blueGrey: DARK,
};

it.each(SEED_PALETTE.map((s) => ({ ...s, text: EXPECTED[s.name] })))('marks $name ($hex) with $text', ({ hex, text }) => {
  expect(contrastText(hex)).toBe(text);
});

it.each([
  { hex: '#000000', text: WHITE },
  { hex: '#FFFFFF', text: DARK },
  // Luminance 0.178 and 0.181, either side of the split.
  { hex: '#757575', text: WHITE },
  { hex: '#767676', text: DARK },
])('answers $text on $hex', ({ hex, text }) => {
  expect(contrastText(hex)).toBe(text);
});
