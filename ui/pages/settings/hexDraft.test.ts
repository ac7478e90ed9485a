import { describe, expect, it } from 'vitest';
import { readHexDraft } from './hexDraft';

describe('readHexDraft', () => {
  it.each([
    { text: '3f51b5', seed: '#3F51B5' },
    { text: '#3f51b5', seed: '#3F51B5' },
    { text: '  #00bcd4 ', seed: '#00BCD4' },
    { text: ' aBcDeF', seed: '#ABCDEF' },
  ])('stores "$text" as $seed', ({ text, seed }) => {
    expect(readHexDraft(text)).toEqual({ seed, invalid: false });
  });

  it.each(['#3f', '3f51b', '#3f51b5a', '#3f51g5', '##3f51b5', '#', ' ', '#3f 51b5', 'fff'])(
    'marks "%s" invalid and stores nothing',
    (text) => {
      expect(readHexDraft(text)).toEqual({ seed: null, invalid: true });
    },
  );

  it('leaves an empty field unmarked', () => {
    expect(readHexDraft('')).toEqual({ seed: null, invalid: false });
  });
});
