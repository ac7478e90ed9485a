import { describe, expect, it } from 'vitest';
import { parseSeed, rgbTriplet } from './seed';

describe('parseSeed', () => {
  it.each([
    { text: '#4CAF50', argb: 0xff4caf50 },
    { text: '4caf50', argb: 0xff4caf50 },
    { text: '#4CA', argb: 0xff44ccaa },
    { text: '#804CAF50', argb: 0xff4caf50 }, // alpha first, ignored
    { text: '#00000000', argb: 0xff000000 },
  ])('reads $text', ({ text, argb }) => {
    expect(parseSeed(text)).toBe(argb);
  });

  it.each(['', '#', '#4C', '#4CAF', '#4CAF5', '#4CAF500', '#4CAF50000', '#GGGGGG', '##4CAF50', ' #4CAF50'])(
    'rejects %j',
    (text) => {
      expect(parseSeed(text)).toBeNull();
    },
  );
});

it('writes a colour as decimal red, green and blue', () => {
  expect(rgbTriplet(0xffffffff)).toBe('255 255 255');
  expect(rgbTriplet(0xff1b6c2e)).toBe('27 108 46');
});
