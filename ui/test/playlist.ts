import type { Playlist, PlaylistEntry } from '../wire';

/** A YouTube playlist named `title` listing `entries`, all of it read. */
export const playlistOf = (title: string, entries: PlaylistEntry[]): Playlist => ({
  title,
  kind: 'playlist',
  artist: '',
  year: '',
  thumbnail: '',
  total: entries.length,
  entries,
});
