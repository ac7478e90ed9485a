import type { HistoryEntry } from '../../stores/useHistoryStore';

/** Rows the page draws at most; the count still says how many entries match. */
export const kHistoryRows = 200;

/**
 * The entries the search text finds, in list order: the text, trimmed and lower-cased, must occur
 * in the title, a space and the artist, lower-cased. An empty text finds every entry.
 */
export function searchHistory(items: readonly HistoryEntry[], text: string): readonly HistoryEntry[] {
  const query = text.trim().toLowerCase();
  if (query === '') return items;
  return items.filter((x) => `${x.title} ${x.artist}`.toLowerCase().includes(query));
}
