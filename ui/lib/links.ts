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

/** The site a link belongs to, by the domains in its text. */
export function linkKind(link: string): Source {
  const l = link.toLowerCase();
  if (l.includes('spotify.com') || l.includes('spotify.link')) return 'spotify';
  if (l.includes('tiktok.com')) return 'tiktok';
  if (l.includes('youtube.com') || l.includes('youtu.be')) return 'youtube';
  return 'other';
}

const LIST_PARAM = /[?&]list=/;

/** A YouTube playlist page: never looked up as one track, it goes straight to the picker. */
export function isPlaylistPage(link: string): boolean {
  return /youtube\.com\/playlist\?/.test(link) && LIST_PARAM.test(link);
}

/** A YouTube link that also names a playlist (a video played from a list). */
export function hasPlaylistParam(link: string): boolean {
  return LIST_PARAM.test(link) && link.includes('youtu');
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
