import type { HistoryEntry } from '../../stores/useHistoryStore';

/** Rows the page draws at most; the count still says how many entries match. */
export const kHistoryRows = 200;

/**
 * Text as the search compares it: without accents or other combining marks, đ as d, lower-cased
 * ("Bài hát" → "bai hat", "Đang" → "dang", "Café" → "cafe").
 */
export function foldText(text: string): string {
  return text
    .normalize('NFD')
    .toLocaleLowerCase()
    .replace(/\p{M}/gu, '')
    .replace(/đ/g, 'd');
}

// Each entry's folded title and artist, made once per entry: entries are replaced, never changed,
// so a keystroke folds only the search text.
const folded = new WeakMap<HistoryEntry, string>();

function foldedEntry(entry: HistoryEntry): string {
  let text = folded.get(entry);
  if (text === undefined) {
    text = foldText(`${entry.title} ${entry.artist}`);
    folded.set(entry, text);
  }
  return text;
}

/**
 * The entries the search text finds, in list order: the text, trimmed and folded, must occur in
 * the title, a space and the artist, folded alike. An empty text finds every entry.
 */
export function searchHistory(items: readonly HistoryEntry[], text: string): readonly HistoryEntry[] {
  const query = foldText(text.trim());
  if (query === '') return items;
  return items.filter((x) => foldedEntry(x).includes(query));
}
