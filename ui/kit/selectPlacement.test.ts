import { describe, expect, it } from 'vitest';
import { placeSelectList } from './selectPlacement';

const field = (top: number, width = 240, left = 20) => ({ top, bottom: top + 48, left, width });

describe('placeSelectList', () => {
  it.each([
    {
      what: 'below when there is room',
      at: field(100),
      count: 5, // expected height 236
      expected: { left: 20, width: 240, top: 154, maxHeight: 256 },
    },
    {
      what: 'above when the room below is short of the height plus 16',
      at: field(510), // 242 below, needs 236 + 16
      count: 5,
      expected: { left: 20, width: 240, bottom: 296, maxHeight: 256 },
    },
    {
      what: 'below when exactly the height plus 16 is free',
      at: field(500), // 252 below
      count: 5,
      expected: { left: 20, width: 240, top: 554, maxHeight: 238 },
    },
    {
      what: 'below when the top has no room for the list either',
      at: field(230), // 122 below, and 230 above is not more than 236
      count: 5,
      windowHeight: 400,
      expected: { left: 20, width: 240, top: 284, maxHeight: 108 },
    },
    {
      what: 'at least 200 px wide under a narrow field',
      at: field(100, 120),
      count: 2,
      expected: { left: 20, width: 200, top: 154, maxHeight: 256 },
    },
    {
      what: 'the expected height capped at 264 for long lists',
      at: field(520), // 232 below < 280; 520 above > 264
      count: 40,
      expected: { left: 20, width: 240, bottom: 286, maxHeight: 256 },
    },
  ])('$what', ({ at, count, windowHeight = 800, expected }) => {
    expect(placeSelectList(at, count, windowHeight)).toEqual(expected);
  });

  it('keeps room for one option when the window leaves almost none', () => {
    expect(placeSelectList(field(20), 3, 80).maxHeight).toBe(60);
  });
});
