import { describe, expect, it } from 'vitest';
import type { HistoryEntry } from '../../stores/useHistoryStore';
import { searchHistory } from './searchHistory';

const entry = (id: string, title: string, artist: string): HistoryEntry => ({
  id,
  url: `https://youtu.be/${id}`,
  file: `/music/${id}.mp3`,
  title,
  artist,
  thumbnail: '',
  source: 'youtube',
  quality: 'best',
  at: 0,
});

const list = [
  entry('a', 'Lạc Trôi', 'Sơn Tùng M-TP'),
  entry('b', 'see tình', 'Hoàng Thùy Linh'),
  entry('c', 'Waiting For You', 'MONO'),
  entry('d', 'Chạy Ngay Đi', 'Sơn Tùng M-TP'),
  entry('e', 'No Artist Here', ''),
];

describe('history search', () => {
  it.each([
    { query: '', found: ['a', 'b', 'c', 'd', 'e'] },
    { query: '   ', found: ['a', 'b', 'c', 'd', 'e'] },
    // Title, a space, then the artist: the words across the seam are found in that order only.
    { query: 'you mono', found: ['c'] },
    { query: 'mono waiting', found: [] },
    { query: 'SEE TÌNH', found: ['b'] },
    { query: '  sơn tùng ', found: ['a', 'd'] },
    { query: 'here ', found: ['e'] },
    // The file name is not searched.
    { query: '.mp3', found: [] },
  ])('"$query" finds $found, in list order', ({ query, found }) => {
    expect(searchHistory(list, query).map((x) => x.id)).toEqual(found);
  });
});
