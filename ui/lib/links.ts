/** What the interface reads out of pasted or dropped text, links and file paths. */
import type { Source } from '../wire';

/**
 * What may be a link in a text: "http://" or "https://" in any case and what follows up to white
 * space, a quote or an angle bracket; or, without a scheme, a piece on a site Tunelift knows
 * ("youtu.be/abc"), not part of a longer name.
 */
const LINK =
  /https?:\/\/[^\s"'<>]+|(?<![\w.@/:-])(?:[a-z0-9-]+\.)*(?:youtube\.com|youtu\.be|tiktok\.com|spotify\.com|spotify\.link)(?![\w.-])[^\s"'<>]*/gi;
const TRAILING = /[.,;:!?)\]}]+$/;

/** ASCII letters in lower case, every other character as it is (as the backend lowers a host). */
const asciiLower = (text: string) => text.replace(/[A-Z]+/g, (s) => s.toLowerCase());

/**
 * The text as a link, or null when it is words: one piece without white space (around it is
 * ignored), "http://" or "https://" in any case and a host, or without a scheme a link on a site
 * Tunelift knows, read as https. Scheme and host in lower case, the rest as written. The backend's
 * as_link reads links by the same rule (tests/shared/links.json holds the cases of both).
 */
export function asLink(text: string): string | null {
  const piece = text.trim();
  if (piece === '' || /\s/.test(piece)) return null;
  const scheme = /^https?:\/\//i.test(piece);
  const link = scheme ? piece : `https://${piece}`;
  const hostStart = link.indexOf('://') + 3;
  const afterHost = link.slice(hostStart).search(/[/?#]/);
  const hostEnd = afterHost < 0 ? link.length : hostStart + afterHost;
  if (hostEnd === hostStart) return null;
  const normal = asciiLower(link.slice(0, hostEnd)) + link.slice(hostEnd);
  const url = parseLink(normal);
  if (!url || url.hostname === '') return null;
  if (!scheme && linkKind(normal) === 'other') return null;
  return normal;
}

/** Every link of the text in order of appearance, without trailing punctuation, each once. */
export function extractLinks(text: string): string[] {
  const seen = new Set<string>();
  for (const match of text.matchAll(LINK)) {
    const link = asLink(match[0].replace(TRAILING, ''));
    if (link !== null) seen.add(link);
  }
  return [...seen];
}

/**
 * Text arriving whole (a drop, the Paste button, a hand-over) as the download input keeps it: two
 * or more links one per line, which the input shows as a list; anything else as it is.
 */
export function asInputText(text: string): string {
  const links = extractLinks(text);
  return links.length >= 2 ? links.join('\n') : text;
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

/** A Spotify album's or playlist's path, after an optional locale segment ("/intl-de"). */
const SPOTIFY_LIST_PATH = /^(?:\/intl-[a-z]{2}(?:-[a-z]{2,4})?)?\/(album|playlist)\/[A-Za-z0-9]+\/?$/i;

/** What a Spotify album or playlist page lists; null for any other link (a track, an artist, a short link). */
export function spotifyListKind(link: string): 'album' | 'playlist' | null {
  const url = parseLink(link);
  if (url === null || !onDomain(url, 'spotify.com')) return null;
  const kind = SPOTIFY_LIST_PATH.exec(url.pathname)?.[1]?.toLowerCase();
  return kind === 'album' || kind === 'playlist' ? kind : null;
}

/**
 * A YouTube playlist page, or a Spotify album or playlist page: never looked up as one track, it
 * goes straight to the picker.
 */
export function isPlaylistPage(link: string): boolean {
  const url = parseLink(link);
  if (url === null) return false;
  if (onDomain(url, 'youtube.com')) return url.pathname === '/playlist' && LIST_PARAM.test(url.search);
  return spotifyListKind(link) !== null;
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
