import { describe, expect, it, vi } from 'vitest';
import type { HistoryEntry } from '../../stores/useHistoryStore';
import { foldText, searchHistory } from './searchHistory';

const entry = (id: string, title: string, artist: string): HistoryEntry => ({
  id,
  url: `https://youtu.be/${id}`,
  file: `/music/${id}.mp3`,
  title,
  artist,
  thumbnail: '',
  source: 'youtube',
  quality: 'best',
  list: '',
  at: 0,
});

const list = [
  entry('a', 'Lạc Trôi', 'Sơn Tùng M-TP'),
  entry('b', 'see tình', 'Hoàng Thùy Linh'),
  entry('c', 'Waiting For You', 'MONO'),
  entry('d', 'Chạy Ngay Đi', 'Sơn Tùng M-TP'),
  entry('e', 'No Artist Here', ''),
  entry('f', 'Bài hát cho em', 'Đang Cập Nhật'),
  entry('g', 'Café Sáng', 'Mỹ Tâm'),
  entry('h', 'Bay Hat Trick', 'Dan Ban'),
];

describe('history search', () => {
  it.each([
    { query: '', found: ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'] },
    { query: '   ', found: ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'] },
    // Title, a space, then the artist: the words across the seam are found in that order only.
    { query: 'you mono', found: ['c'] },
    { query: 'mono waiting', found: [] },
    { query: 'SEE TÌNH', found: ['b'] },
    { query: '  sơn tùng ', found: ['a', 'd'] },
    { query: 'here ', found: ['e'] },
    // Accents, đ and case do not count, on either side; the letters still do.
    { query: 'bai hat', found: ['f'] },
    { query: 'DANG', found: ['f'] },
    { query: 'đang cập', found: ['f'] },
    { query: 'cafe', found: ['g'] },
    { query: 'CAFÉ SÁNG', found: ['g'] },
    { query: 'lac troi', found: ['a'] },
    { query: 'my tam', found: ['g'] },
    { query: 'bai hay', found: [] },
    { query: 'dan bán', found: ['h'] },
    // The file name is not searched.
    { query: '.mp3', found: [] },
  ])('"$query" finds $found, in list order', ({ query, found }) => {
    expect(searchHistory(list, query).map((x) => x.id)).toEqual(found);
  });
});

describe('folding', () => {
  it.each([
    ['Bài hát', 'bai hat'],
    ['ĐANG', 'dang'],
    ['Café', 'cafe'],
    ['Ngữ Điệu', 'ngu dieu'],
    // Already decomposed: the marks go just the same.
    ['Cafe\u0301', 'cafe'],
  ])('%j reads as %j', (text, plain) => {
    expect(foldText(text)).toBe(plain);
  });

  it('folds each of 500 entries once, and then only the search text per keystroke', () => {
    const many = Array.from({ length: 500 }, (_, i) => entry(`${i}`, `Bài hát số ${i}`, 'Nghệ Sĩ Đông'));
    const normalize = vi.spyOn(String.prototype, 'normalize');
    try {
      searchHistory(many, 'b');
      expect(normalize).toHaveBeenCalledTimes(501);
      normalize.mockClear();
      for (const query of ['ba', 'bai', 'bai h', 'bai hat', 'bai hat so 49']) searchHistory(many, query);
      expect(normalize).toHaveBeenCalledTimes(5);
    } finally {
      normalize.mockRestore();
    }
    const found = searchHistory(many, 'BAI HAT SO 49').map((x) => x.id);
    expect(found).toEqual(['49', ...Array.from({ length: 10 }, (_, i) => `${490 + i}`)]);
  });
});
