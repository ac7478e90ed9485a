import type { HistoryEntry } from '../stores/useHistoryStore';

/** A history entry of a YouTube download named after `id`; `over` replaces any field. */
export const historyEntry = (id: string, over: Partial<HistoryEntry> = {}): HistoryEntry => ({
  id,
  url: `https://youtu.be/${id}`,
  file: '/home/u/Music/Song.mp3',
  title: 'Song',
  artist: 'Artist',
  thumbnail: '',
  source: 'youtube',
  quality: '192',
  list: '',
  at: 1_700_000_000_000,
  ...over,
});
