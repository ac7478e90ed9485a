import { linkKind } from '../../lib/links';
import type { PickedTrack } from '../../stores/queueActions';
import type { ListPlace, Playlist, PlaylistEntry, TrackInfo } from '../../wire';
import { trackFromEntry } from './useLookup';

/**
 * A Spotify entry's metadata, from the entry and its list: its own artists, and an album's name,
 * year and cover. A playlist's own cover is no track's cover, so a playlist's tracks get none here
 * and their job finds one.
 */
function spotifyTrack(list: Playlist, entry: PlaylistEntry): TrackInfo {
  const album = list.kind === 'album';
  return {
    source: 'spotify',
    url: entry.url,
    title: entry.title,
    artist: entry.artist,
    album: album ? list.title : '',
    year: album ? list.year : '',
    thumbnail: album ? list.thumbnail : '',
    duration: entry.duration,
  };
}

/**
 * The picked entries of a list as jobs, in the order given: each entry's own link (a Spotify one
 * becomes a Spotify track job), its metadata, and its place in the list, out of as many tracks as
 * the list holds (its page's count, or its last listed place when that is more).
 */
export function pickedTracks(list: Playlist, picked: readonly PlaylistEntry[]): PickedTrack[] {
  const count = list.entries.reduce((n, e) => Math.max(n, e.position), Math.max(list.total, list.entries.length));
  return picked.map((entry) => {
    const place: ListPlace = {
      kind: list.kind,
      name: list.title,
      artist: list.kind === 'album' ? list.artist : '',
      position: entry.position >= 1 ? entry.position : list.entries.indexOf(entry) + 1,
      count,
    };
    const info = linkKind(entry.url) === 'spotify' ? spotifyTrack(list, entry) : trackFromEntry(entry);
    return { url: entry.url, info, list: place };
  });
}
