import { asInputText, extractLinks } from '../../lib/links';

/*
 * Several links pasted or dropped at once are kept in the download input's text one per line. A line
 * break is what typing into the one-line input can never make, so it tells a list that came in from
 * typed text that happens to hold two links, which stays text. Text arriving whole goes in through
 * `asInputText` (lib/links.ts).
 */

/** The links the input shows as a summary ("7 links"); null for text it shows as it is. */
export function linkList(text: string): string[] | null {
  if (!text.includes('\n')) return null;
  const links = extractLinks(text);
  return links.length >= 2 ? links : null;
}

/**
 * The input's text after a paste into it: the pasted links join the list it shows, or two or more
 * become a new list. null: the paste goes in as text (one link or words, as typed).
 */
export function pastedInto(current: string, pasted: string): string | null {
  const links = extractLinks(pasted);
  const list = linkList(current);
  if (list !== null && links.length > 0) return asInputText([...list, ...links].join('\n'));
  return links.length >= 2 ? links.join('\n') : null;
}

/** The list without one of its links: one link left is shown as text again. */
export function withoutLink(list: readonly string[], link: string): string {
  return asInputText(list.filter((x) => x !== link).join('\n'));
}
