/** What the interface reads out of pasted or dropped text, links and file paths. */
import type { Source } from '../wire';

const LINK = /https?:\/\/[^\s"'<>]+/g;
const TRAILING = /[.,;:!?)\]}]+$/;

/** Every link of the text in order of appearance, without trailing punctuation, each once. */
export function extractLinks(text: string): string[] {
  const seen = new Set<string>();
  for (const match of text.matchAll(LINK)) {
    const link = match[0].replace(TRAILING, '');
    if (link !== '') seen.add(link);
  }
  return [...seen];
}

/** The text as a link; null when it is not one. */
function parseLink(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/**
 * Whether the link's host (lower-cased by the URL parser, a final dot dropped) is one of the domains or a
 * sub-domain of one: "music.youtube.com" is on "youtube.com", "notyoutube.com" is not.
 */
function onDomain(url: URL | null, ...domains: string[]): boolean {
  const host = url?.hostname.replace(/\.$/, '') ?? '';
  return domains.some((domain) => host === domain || host.endsWith(`.${domain}`));
}

/** The site a link belongs to, by its host; a site named in its path or query does not count. */
export function linkKind(link: string): Source {
  const url = parseLink(link);
  if (onDomain(url, 'spotify.com', 'spotify.link')) return 'spotify';
  if (onDomain(url, 'tiktok.com')) return 'tiktok';
  if (onDomain(url, 'youtube.com', 'youtu.be')) return 'youtube';
  return 'other';
}

const LIST_PARAM = /[?&]list=/;

/** A YouTube playlist page: never looked up as one track, it goes straight to the picker. */
export function isPlaylistPage(link: string): boolean {
  const url = parseLink(link);
  return url !== null && onDomain(url, 'youtube.com') && url.pathname === '/playlist' && LIST_PARAM.test(url.search);
}

/** A YouTube link that also names a playlist (a video played from a list). */
export function hasPlaylistParam(link: string): boolean {
  const url = parseLink(link);
  return url !== null && onDomain(url, 'youtube.com', 'youtu.be') && LIST_PARAM.test(url.search);
}

/** The text after the last "/" or "\". */
export function baseName(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/** A saved file's name as a title: its base name without a final ".mp3" in any case. */
export function fileTitle(path: string): string {
  return baseName(path).replace(/\.mp3$/i, '');
}

/** "3:07" for 187 seconds; empty for no duration. */
export function durationText(seconds: number | null | undefined): string {
  if (!seconds || !(seconds > 0)) return '';
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}
